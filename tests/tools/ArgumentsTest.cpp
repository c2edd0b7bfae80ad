#include "k27-fare/Arguments.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A path in another code page must be refused, not read as a path that names another file.
TEST(Arguments, BytesThatAreNotUtf8AreRefused)
{
    const char *good[] = {"k27-fare", "from-gtfs", "/tmp/朝凪/feed.zip", "--out=routes"};
    QString error;
    EXPECT_EQ(fare_tool::argumentsAsText(4, good, error),
              (QStringList{u"from-gtfs"_s, u"/tmp/朝凪/feed.zip"_s, u"--out=routes"_s}));
    EXPECT_TRUE(error.isEmpty());

    const char *odd[] = {"k27-fare", "from-gtfs", "feed.zip", "--out", "routes\xff", "--force"};
    EXPECT_EQ(fare_tool::argumentsAsText(6, odd, error), std::nullopt);
    EXPECT_TRUE(error.startsWith(u"argument 4 (\"routes"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(u"holds bytes that are not UTF-8"_s));
    const char *shiftJis[] = {"k27-fare", "build", "\x92\xa9\x93\xe0.csv", "12.hy3"};
    EXPECT_EQ(fare_tool::argumentsAsText(4, shiftJis, error), std::nullopt);
}
