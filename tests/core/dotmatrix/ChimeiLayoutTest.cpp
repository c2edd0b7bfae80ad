/*
 * A name is placed on a vertical strip in two steps: chimeiLayout works from its CP932 byte length
 * and a mode, then chimeiPieces cuts the name into pieces of up to two bytes and gives each its
 * top from that layout. Both steps must be given the same name, as the layout knows nothing but
 * the length.
 */
#include "core/dotmatrix/ChimeiLayout.h"
#include "core/text/Cp932.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core::dotmatrix;

namespace {

std::vector<int> tops(const QString &name, qint16 mode = 0)
{
    const ChimeiLayout layout = chimeiLayout(core::text::byteLength(name), mode);
    std::vector<int> out;
    for (const ChimeiPiece &p : chimeiPieces(name, layout))
        out.push_back(p.top);
    return out;
}

} // namespace

TEST(ChimeiLayout, CellTopsFollowTheTable)
{
    struct Case {
        const char16_t *name;
        qint16 mode;
        std::vector<int> tops;
    };
    // Each cell is 32 high on a strip of 192, so one cell is centred at (192 - 32) / 2 = 80. Cells
    // are whole pairs of bytes: "A" has none and gets top 0. Of the modes tried for two cells, 2
    // alone moves them closer together.
    const Case table[] = {
        {u"A", 0, {0}},
        {u"駅", 0, {80}},
        {u"AB", 0, {80}},
        {u"本町", 0, {32, 128}},
        {u"本町", 1, {32, 128}},
        {u"本町", 2, {48, 112}},
        {u"本町", -1, {32, 128}},
        {u"市役所", 0, {16, 80, 144}},
        {u"系統設定", 0, {8, 56, 104, 152}},
        {u"中央公園前", 0, {4, 42, 80, 118, 156}},
        {u"県庁前広場北", 0, {0, 32, 64, 96, 128, 160}},
        {u"市民病院前北口", 0, {0, 32, 64, 96, 128, 160, 192}},
        // three bytes are one cell: the second piece lands on the first
        {u"駅A", 0, {80, 80}},
        {u"ABC", 0, {80, 80}},
    };
    for (const Case &c : table) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(tops(name, c.mode), c.tops) << name.toStdString() << " mode " << c.mode;
    }
}

TEST(ChimeiLayout, StripGrowsOnlyForScrollingNames)
{
    // Twelve bytes are six cells, and 6 * 32 = 192 just fits; fourteen are seven cells, 7 * 32 =
    // 224, so the name scrolls.
    EXPECT_EQ(chimeiLayout(12, 0).stripHeight, 192);
    EXPECT_FALSE(chimeiLayout(12, 0).scrolls());
    EXPECT_EQ(chimeiLayout(13, 0).stripHeight, 192); // six cells and a half
    EXPECT_EQ(chimeiLayout(14, 0).stripHeight, 224);
    EXPECT_TRUE(chimeiLayout(14, 0).scrolls());
    EXPECT_EQ(chimeiLayout(40, 0).stripHeight, 640);
    EXPECT_EQ(chimeiLayout(0, 0).cells, 0);
}

TEST(ChimeiLayout, PiecesAreTwoBytesEach)
{
    // Eleven bytes make six pieces: A and B share one, and the last C stands alone with a single
    // byte.
    const QString name = QStringLiteral("ＪＲ駅AB前C");
    const QList<ChimeiPiece> pieces = chimeiPieces(name, chimeiLayout(core::text::byteLength(name), 0));
    QStringList texts;
    for (const ChimeiPiece &p : pieces)
        texts << p.text;
    EXPECT_EQ(texts, (QStringList{u"Ｊ"_qs, u"Ｒ"_qs, u"駅"_qs, u"AB"_qs, u"前"_qs, u"C"_qs}));
}
