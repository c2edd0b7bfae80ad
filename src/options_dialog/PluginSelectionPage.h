#pragma once

#include "options_dialog/frmOption.h"

#include <QSize>

#include <functional>

class QComboBox;

namespace platform {
class TicketPluginLibrary;
}

namespace settings {

// The plug-in side of the page "整理券プレビュー": asks the companion library about a plug-in, gives
// the dialog what its page shows and applies the rest on the control panel (the preview area's size,
// the company list Combo1). The control panel's widgets come in from outside, so this library does
// not depend on the control panel's.
class PluginSelectionPage final : public PlginPage {
public:
    // Gives the control panel's preview area (and its persistent picture) a new size in pixels.
    using PreviewResizer = std::function<void(const QSize &)>;

    PluginSelectionPage(platform::TicketPluginLibrary &library, QComboBox *companyList,
                        PreviewResizer resizePreview);

    std::optional<PlginShown> SetPlgin(const QString &strFileName) override;
    void clearCompanyList() override;
    QString refusal(const QString &strFileName) override;

private:
    platform::TicketPluginLibrary &m_library;
    QComboBox *m_companyList;
    PreviewResizer m_resizePreview;
};

} // namespace settings
