#pragma once

#include "core/options/Options.h"
#include "core/route/FareSlots.h"
#include "core/settings/SettingsPorts.h"
#include "panel/PanelHost.h"
#include "panel/PanelWindow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <future>

class QLabel;
class QScreen;
class QTimer;

namespace core {
class Messenger;
}
namespace platform {
class CompanionLibrary;
}
namespace controls {
class M_Degit;
class ChimeiCtl_A;
} // namespace controls

namespace panel {

// The fare display panel: a borderless rounded window with the picture of the panel face, forty
// seven-segment fare slots Degit(1) … Degit(40) under the ticket-number row lblSeiriNum(1) … (40),
// a hidden clock and a hidden stop-name board. Dragging the face moves it; a double click on a slot
// sets how all forty slots draw their digits.
class Form1 : public QWidget, public PanelWindow, public core::PanelSettingsTarget {
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{526, 245};
    // The corner ellipses of the window shape.
    static constexpr int kCornerEllipse = 12;

    Form1(core::Options &options, platform::CompanionLibrary &library, core::Messenger &messenger,
          QWidget *parent = nullptr);
    ~Form1() override;

    // The other windows, reached only through these; either may be absent (nothing is called then).
    void setControlPanelHost(ControlPanelHost *host) { m_controlPanel = host; }
    void setOptionsDialogHost(OptionsDialogHost *host) { m_optionsDialog = host; }

    // The load handler, in order: ResetAllDegit, ModelSetup, options dialog loaded hidden, control panel
    // shown and raised, panel at (0, 0), control panel at the bottom-right corner of the available
    // screen (both kept on the screens from then on), the rounded shape, a repaint, then `LoadIni` (the
    // settings file). Shows the panel last.
    void startUp(const std::function<void()> &LoadIni);

    // mdlK27_000.
    void ResetAllDegit() override;
    void ModelSetup();

    // Backlight OFF (0), ON1 (1), ON2 (2): the face picture and the ticket-number colour from the options.
    void Option4_Click(std::int16_t Index) override;

    // core::PanelSettingsTarget: what applying the options (SetProp) and the settings file set and
    // read. The window position is in twips, restored to the nearest pixel.
    void setSeiriNumVisible(bool visible) override;
    void SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad) override;
    void setSeiriNumColor(core::Colour colour) override;
    void setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit) override;
    void setChimeiColors(core::Colour back, core::Colour fore) override;
    void setChimeiFontMode(std::int16_t mode) override;
    void setChimeiFontBold(bool bold) override;
    core::DegitFormat degitFormat(int slot) const override;
    void restoreDegit(int slot, const core::DegitFormat &format, core::Colour back, core::Colour unlit,
                      core::Colour lit) override;
    core::FormInfo GetFormInfo() const override;
    void SetFormInfo(const core::FormInfo &info) override;

    // The rounded region (0, 0, w, h, 12, 12) as the window's shape, its corners zoomed with the
    // panel; clicks outside it pass through. Full screen has no shape.
    void applyShape();
    static QRegion roundedShape(const QSize &size, qreal cornerEllipse = kCornerEllipse);

    // The view of the panel, apart from the screen's scale: the window zoomed 1× … kMaxZoom×, or the whole of
    // a screen, the panel scaled to fit and the rest black. Everything is drawn for the device pixels.
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    bool isFullScreenView() const { return m_fullScreen; }
    void showFullScreenOn(QScreen *screen);
    void showInWindow();
    // The window at that zoom, out of full screen: what the menu and the keys ask for.
    void showZoomed(int zoom);
    // How much the panel is drawn larger than designed, and where its top-left corner stands.
    qreal viewScale() const { return m_scale; }
    QPoint viewOrigin() const { return m_origin; }
    // The side file that keeps the view (zoom, full screen and its screen) between runs: read by
    // startUp, written at each change. Empty: nothing is kept.
    void setViewFile(const QString &path) { m_viewFile = path; }

    // core::FareDisplay: what the route operation drives.
    void setSlotValue(int slot, const core::DigitValue &value) override;
    void lampTest() override;
    void SetChimei(const QString &name) override;

    // PanelWindow: what the control panel drives besides.
    void setCaption(const QString &caption) override;
    void setWindowEnabled(bool enabled) override;
    QWindow *ownerWindow() override;
    void stopClock() override;
    bool clockVisible() const override;
    void startClock() override;
    void setScroll(std::int16_t speed, std::int32_t startWait) override;

    // The designed controls; index 0 exists but is never shown.
    controls::M_Degit *Degit(int index) const { return m_degit.at(size_t(index)); }
    QLabel *lblSeiriNum(int index) const { return m_lblSeiriNum.at(size_t(index)); }
    controls::M_Degit *TimeDegit(int index) const { return m_timeDegit.at(size_t(index)); }
    controls::ChimeiCtl_A *ChimeiCtl() const { return m_chimeiCtl; }
    QTimer *Timer1() const { return m_timer1; }

    // imgRes(0) … imgRes(2), the built-in pictures; and the picture now behind the slots.
    const QImage &imgRes(int index) const { return m_imgRes.at(size_t(index)); }
    const QImage &picture() const { return m_picture; }
    // The grey shown where the picture does not reach.
    static QColor backgroundColour();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Hands the move to the window system; a seam for tests.
    virtual void beginSystemMove();

private:
    void buildControls();
    void placeControls();
    const QImage &shownPicture(qreal ratio);
    void saveView() const;
    void restoreView();
    void Degit_DblClick(int index);
    void Timer1_Timer();
    void setPicture(const QImage &image);
    void setSeiriCaption(int index, const QString &caption);
    void showSeirikenError(int number, const QString &description);

    core::Options &m_options;
    platform::CompanionLibrary &m_library;
    core::Messenger &m_messenger;
    ControlPanelHost *m_controlPanel = nullptr;
    OptionsDialogHost *m_optionsDialog = nullptr;

    std::array<controls::M_Degit *, core::kFareSlots + 1> m_degit{};
    std::array<QLabel *, core::kFareSlots + 1> m_lblSeiriNum{};
    std::array<controls::M_Degit *, 2> m_timeDegit{};
    controls::ChimeiCtl_A *m_chimeiCtl = nullptr;
    QTimer *m_timer1 = nullptr;
    std::future<QImage> m_faceDrawing;
    std::array<QImage, 3> m_imgRes{};
    QImage m_picture;
    QImage m_scaledFace; // the built-in face drawn again for the view's pixels

    int m_zoom = 1;
    bool m_fullScreen = false;
    QPointer<QScreen> m_fullScreenOn;
    qreal m_scale = 1.0;
    QPoint m_origin;
    QPoint m_windowPlace; // where the window stood before full screen
    QString m_viewFile;
};

} // namespace panel
