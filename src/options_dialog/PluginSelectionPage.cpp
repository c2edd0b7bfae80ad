#include "options_dialog/PluginSelectionPage.h"

#include "core/plugin/PlgInfoLines.h"
#include "platform/TicketPluginLibrary.h"

#include <QComboBox>

namespace settings {

PluginSelectionPage::PluginSelectionPage(platform::TicketPluginLibrary &library, QComboBox *companyList,
                                         PreviewResizer resizePreview)
    : m_library(library), m_companyList(companyList), m_resizePreview(std::move(resizePreview))
{
}

std::optional<PlginShown> PluginSelectionPage::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty())
        return std::nullopt;
    core::plugin::PlgInfo info{};
    if (m_library.ZT4_GetPlgInfo(strFileName, info) == 0)
        return std::nullopt; // what the previous plug-in left in the page and on the control panel stays
    if (m_resizePreview)
        m_resizePreview(QSize(info.PrevWidth, info.PrevHeight));
    if (info.CorpSwitch >= 1 && m_companyList) {
        // A list that gains its first items selects the first; this one stays empty until chosen.
        const int chosen = m_companyList->currentIndex();
        m_companyList->addItems(m_library.plgCompanies(strFileName));
        m_companyList->setCurrentIndex(chosen);
    }
    return PlginShown{m_library.plgComment(strFileName), core::plugin::plgInfoLines(info)};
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
