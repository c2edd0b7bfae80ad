#include "options_dialog/PluginSelectionPage.h"

#include "core/plugin/PlgInfoLines.h"
#include "platform/TicketPluginLibrary.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace settings {

PluginSelectionPage::PluginSelectionPage(platform::TicketPluginLibrary &library, QComboBox *companyList,
                                         PreviewResizer resizePreview)
    : m_library(library), m_companyList(companyList), m_resizePreview(std::move(resizePreview))
{
}

std::int32_t PluginSelectionPage::SetPlgin(frmOption &dialog, const QString &strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    core::plugin::PlgInfo info{};
    if (m_library.ZT4_GetPlgInfo(strFileName, info) == 0)
        return 0; // what the previous plug-in left in the page and on the control panel stays
    if (dialog.widgetsBuilt()) {
        m_library.ZT4_SetPlgComment(strFileName, dialog.txtPlginComment());
        dialog.showPlgin(std::nullopt, core::plugin::plgInfoLines(info));
    } else {
        // Start-up: the dialog's widgets come when it is first shown and take the notes then.
        dialog.showPlgin(m_library.plgComment(strFileName), core::plugin::plgInfoLines(info));
    }
    if (m_resizePreview)
        m_resizePreview(QSize(info.PrevWidth, info.PrevHeight));
    if (info.CorpSwitch >= 1 && m_companyList)
        m_library.ZT4_SetCorpAddList(strFileName, m_companyList);
    return 1;
}

void PluginSelectionPage::clearCompanyList()
{
    if (m_companyList)
        m_companyList->clear();
}

QString PluginSelectionPage::refusal(const QString &strFileName)
{
    return m_library.plgRefusal(strFileName);
}

} // namespace settings
