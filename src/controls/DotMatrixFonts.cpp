#include "controls/DotMatrixFonts.h"

#include <QFont>
#include <QStringList>

namespace controls {

void installFontSubstitutions()
{
    // insertSubstitutions skips names already listed, so repeating the call changes nothing.
    QFont::insertSubstitutions(kDotMatrixGothic,
                               QStringList{QStringLiteral("DotGothic16"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(kDotMatrixMincho, QStringList{QStringLiteral("IPAMincho")});
}

} // namespace controls
