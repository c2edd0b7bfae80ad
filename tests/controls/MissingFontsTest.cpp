/*
 * Checks which fonts are reported as missing for a given list of installed families; each reported
 * font is flattened to "family/package" so that a whole result compares as one string list, order
 * included.
 */
#include "controls/DotMatrixFonts.h"

#include <gtest/gtest.h>

namespace {

QStringList familiesOf(const std::vector<controls::MissingFont> &missing)
{
    QStringList families;
    for (const controls::MissingFont &font : missing)
        families.append(font.family + u'/' + font.package);
    return families;
}

// What start-up names as missing, from the families installed.
TEST(MissingFonts, NamesEachFontNotInstalledWithItsPackage)
{
    // A name matches whatever its case: "ipagothic" counts as IPAGothic. M PLUS 1 is expected only
    // where IPAGothic is absent too.
    const struct {
        QStringList installed, missing;
    } cases[] = {
        {{u"IPAGothic"_qs, u"IPAMincho"_qs, u"IPAPGothic"_qs, u"M PLUS 1"_qs}, {}},
        {{u"ipagothic"_qs, u"IPAMincho"_qs, u"IPAPGothic"_qs}, {}}, // the numerals fall back to IPAGothic
        {{u"DejaVu Sans"_qs},
         {u"IPAGothic/fonts-ipafont-gothic"_qs, u"IPAMincho/fonts-ipafont-mincho"_qs,
          u"IPAPGothic/fonts-ipafont-gothic"_qs, u"M PLUS 1/fonts-mplus"_qs}},
        {{u"IPAGothic"_qs, u"IPAPGothic"_qs}, {u"IPAMincho/fonts-ipafont-mincho"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(familiesOf(controls::missingFonts(c.installed)), c.missing)
            << c.installed.join(u',').toStdString();
}

} // namespace
