#pragma once

#include "core/operator/Operator.h"
#include "core/options/Options.h"

#include <QPoint>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QWidget;

namespace platform {
class TicketPluginLibrary;
} // namespace platform

namespace control_panel {

class CommandButton;
class PreviewPicture;

// The ticket preview at the window's right: Check4 widens the window to show it, the plug-in
// draws each ticket into picSeirikenPrev for the company Combo1 names, and MnuHide copies the
// picture to the clipboard.
class TicketPreviewSide : public core::TicketPreviewPort {
public:
    // Outer widths with the preview hidden and shown, and the designed client height, in twips.
    static constexpr int kNarrowWidth = 5385;
    static constexpr int kWideWidth = 9000;
    static constexpr int kClientHeight = 2595;
    // The dialog frame's two side borders together, in twips.
    static constexpr int kBorderWidth = 90;

    // Builds the preview's controls on `window` and gives it the narrow width.
    TicketPreviewSide(QWidget &window, const core::Options &options, platform::TicketPluginLibrary &tickets);

    // Check4: whether the preview is shown.
    bool isShown() const;
    void setShown(bool shown);

    // The preview area and the company list, for the plug-in selection.
    PreviewPicture *picSeirikenPrev() const { return m_picture; }
    QComboBox *Combo1() const { return m_companies; }
    QMenu *MnuHide() const { return m_menu; }
    // MnuHideCopy: the preview's picture onto the clipboard as an image.
    void MnuHideCopy_Click();

    // core::TicketPreviewPort
    QString drawTicketPreview(const core::TicketPreview &ticket) override;

private:
    void showPreview(bool shown);
    void applyWidth(bool wide);

    QWidget &m_window;
    const core::Options &m_options;
    platform::TicketPluginLibrary &m_tickets;
    std::optional<QPoint> m_placeBeforeWidening; // where the narrow window stood, when widening moved it

    CommandButton *m_toggle = nullptr;
    QLabel *m_label4 = nullptr;
    PreviewPicture *m_picture = nullptr;
    QComboBox *m_companies = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace control_panel
