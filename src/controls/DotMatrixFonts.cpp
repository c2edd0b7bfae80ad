#include "controls/DotMatrixFonts.h"

#include <algorithm>

#include "core/seiriken/SeirikenNumbering.h"

#include <QFont>
#include <QStringList>

namespace controls {

void installFontSubstitutions()
{
    // insertSubstitutions skips names already listed, so repeating the call changes nothing.
    QFont::insertSubstitutions(kDotMatrixGothic, QStringList{QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(kDotMatrixMincho, QStringList{QStringLiteral("IPAMincho")});
    // IPAGothic comes second, so it is used where M PLUS 1 is not installed.
    QFont::insertSubstitutions(core::kSeirikenNumeralFont,
                               QStringList{QStringLiteral("M PLUS 1"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(core::kSeirikenProportionalFont,
                               QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

std::vector<MissingFont> missingFonts(const QStringList &installed)
{
    // One of each group draws the faces above; the first of a group is the one to install.
    const struct {
        QStringList families;
        const char *package;
    } needed[] = {
        {{QStringLiteral("IPAGothic")}, "fonts-ipafont-gothic"},
        {{QStringLiteral("IPAMincho")}, "fonts-ipafont-mincho"},
        {{QStringLiteral("IPAPGothic")}, "fonts-ipafont-gothic"},
        {{QStringLiteral("M PLUS 1"), QStringLiteral("IPAGothic")}, "fonts-mplus"},
    };
    std::vector<MissingFont> missing;
    for (const auto &n : needed)
        if (std::none_of(n.families.begin(), n.families.end(), [&](const QString &family) {
                return installed.contains(family, Qt::CaseInsensitive);
            }))
            missing.push_back({n.families.first(), QString::fromLatin1(n.package)});
    return missing;
}

} // namespace controls
