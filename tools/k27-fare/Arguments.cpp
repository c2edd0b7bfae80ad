/*
 * Turns argv, without the program name, into a list of strings, and gives up at the first argument
 * that does not decode.
 */
#include "k27-fare/Arguments.h"

#include <QByteArray>
#include <QStringDecoder>

namespace fare_tool {

std::optional<QStringList> argumentsAsText(int argc, const char *const argv[], QString &error)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder call is lazy: converting its result to a QString runs it, so hasError() must
        // come after.
        QString text = decoder(bytes);
        if (decoder.hasError()) {
            error = QStringLiteral("argument %1 (\"%2\") holds bytes that are not UTF-8; rename the file or "
                                   "folder, or give its path another way")
                        .arg(i)
                        .arg(QString::fromUtf8(bytes));
            return std::nullopt;
        }
        args << text;
    }
    return args;
}

} // namespace fare_tool
