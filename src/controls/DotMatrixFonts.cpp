#include "controls/DotMatrixFonts.h"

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

} // namespace controls
