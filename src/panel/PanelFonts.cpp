#include "panel/PanelFonts.h"

#include "core/seiriken/SeirikenNumbering.h"

#include <QFont>
#include <QStringList>

namespace panel {

void installPanelFontSubstitutions()
{
    // M PLUS 1 carries a real bold with the full-width digits; IPAGothic stands in when it is missing.
    if (QFont::substitutes(core::kSeirikenNumeralFont).isEmpty())
        QFont::insertSubstitutions(core::kSeirikenNumeralFont,
                                   QStringList{QStringLiteral("M PLUS 1"), QStringLiteral("IPAGothic")});
    if (QFont::substitutes(core::kSeirikenProportionalFont).isEmpty())
        QFont::insertSubstitutions(core::kSeirikenProportionalFont,
                                   QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

}  // namespace panel
