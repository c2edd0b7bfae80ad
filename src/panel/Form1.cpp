/*
 * Runs the panel window: fare digits and ticket-number labels laid over a painted face, shown at
 * whole zoom steps or filling one screen. The constructor builds the controls and has the face
 * drawn on a worker thread; startUp then collects the face, places the windows, lets the settings
 * load and finally shows the panel. Where things stand in the view depends on a shared scale and
 * origin, which the zoom, window and full-screen changes set and which placeControls and
 * paintEvent read. Modes, colours and values arrive through setters, and a mode switch replaces
 * both picture and label colour. View changes are written to the view file, except while they are
 * being restored from it.
 */
#include "panel/Form1.h"

#include "controls/ChimeiCtl_A.h"
#include "controls/DesignedNames.h"
#include "controls/DotMatrixFonts.h"
#include "controls/M_Degit.h"
#include "core/messages/Messenger.h"
#include "core/route/FareSlots.h"
#include "core/seiriken/SeirikenNumbering.h"
#include "core/units/Twips.h"
#include "panel/Backlight.h"
#include "panel/PanelFace.h"
#include "panel/PanelLayout.h"
#include "panel/PanelTexts.h"
#include "panel/PanelView.h"
#include "platform/BgrColour.h"
#include "platform/WindowPlacement.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

namespace panel {

namespace {

constexpr core::Colour kLabelDesignColour = 0x00008000; // dark green
// The size at zoom 1. placeControls multiplies it by the scale, so zoom 2 gives 25.5 points.
constexpr qreal kLabelPointSize = 12.75;

using platform::toQColor;

// Where fare slot n and its ticket number stand as designed, in logical pixels.
QPoint designedDegitPlace(int n)
{
    // Slots count from 1 and run along the rows, so n - 1 is split: slot 1 is row 0, column 0, and
    // slot kFareSlotColumns + 1 is row 1, column 0. Passing 0 would not give a valid place, which
    // is why index 0 gets its geometry by hand in buildControls.
    const int row = (n - 1) / core::kFareSlotColumns, column = (n - 1) % core::kFareSlotColumns;
    return core::fromTwips(QPoint(kDegitX[size_t(column)], kDegitY[size_t(row)]));
}

QRect designedLabelPlace(int n)
{
    // The same split as for the digits, but the horizontal place is looked up by row as well as
    // column, so the labels of one column need not line up.
    const int row = (n - 1) / core::kFareSlotColumns, column = (n - 1) % core::kFareSlotColumns;
    return core::fromTwips(kLabelX[size_t(row)][size_t(column)], kLabelY[size_t(row)], kSlotWidth,
                           kLabelHeight);
}

QString objectNameFor(const char16_t *name, int index)
{
    // Index 3 of "Degit" becomes "Degit(3)".
    return QString::fromUtf16(name) % u'(' % QString::number(index) % u')';
}

QLabel *makeSeiriLabel(QWidget *parent, int index, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectNameFor(u"lblSeiriNum", index));
    label->setGeometry(place);
    // Captions appear letter for letter; Qt does not try to read them as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter); // transparent: the face shows through
    label->setAutoFillBackground(false);
    QFont font(core::kSeirikenNumeralFont);
    font.setPointSizeF(kLabelPointSize);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, toQColor(kLabelDesignColour));
    label->setPalette(palette);
    // The description keeps the control's name, since setSeiriCaption uses the accessible name for
    // the caption.
    label->setAccessibleDescription(label->objectName());
    return label;
}

} // namespace

Form1::Form1(core::Options &options, platform::CompanionLibrary &library, core::Messenger &messenger,
             QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_options(options), m_library(library),
      m_messenger(messenger)
{
    // Comes before buildControls, which makes the first label fonts.
    controls::installFontSubstitutions();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(texts::kDesignedCaption);
    setAccessibleName(windowTitle());
    setFixedSize(kWindowSize);
    // Drawn on a worker thread while the controls are built; ModelSetup takes it.
    m_faceDrawing = std::async(std::launch::async, builtInPanelFace, devicePixelRatioF());
    buildControls();
}

// The controls are children of this window and go with it. If the face was never collected,
// destroying its future waits for the worker to finish, as futures from std::async do.
Form1::~Form1() = default;

// Both control arrays are used from index 1, so that an index is the slot number; index 0 is
// filled too, so that no entry is left without a control. Everything made here has the window as
// its parent, which deletes it.
void Form1::buildControls()
{
    for (int n = 1; n <= core::kFareSlots; ++n) {
        auto *digit = new controls::M_Degit(m_library, this);
        digit->setObjectName(objectNameFor(u"Degit", n));
        digit->setGeometry(
            QRect(designedDegitPlace(n), QSize(core::fromTwips(kSlotWidth), core::fromTwips(kSlotHeight))));
        // The slot number is captured by value, so each digit keeps reporting its own slot after
        // the loop has moved on.
        connect(digit, &controls::M_Degit::DblClick, this, [this, n] { Degit_DblClick(n); });
        m_degit[size_t(n)] = digit;

        m_lblSeiriNum[size_t(n)] = makeSeiriLabel(this, n, designedLabelPlace(n));
        setSeiriCaption(n, core::seirikenNumber(n, false));
    }
    // The last slot's saved layout keeps one position free on the right.
    core::DegitLayout lastSlot;
    lastSlot.set(QStringLiteral("Shift"), std::int64_t{1});
    lastSlot.set(QStringLiteral("Value"), QStringLiteral("1"));
    m_degit[core::kFareSlots]->loadLayout(lastSlot);

    // Index 0 of both arrays completes them and is never shown.
    m_degit[0] = new controls::M_Degit(m_library, this);
    m_degit[0]->setObjectName(objectNameFor(u"Degit", 0));
    m_degit[0]->setGeometry(core::fromTwips(2100, 30, kSlotWidth, kSlotHeight));
    m_degit[0]->hide();
    m_lblSeiriNum[0] = makeSeiriLabel(this, 0, core::fromTwips(1185, 45, kSlotWidth, kLabelHeight));
    // Numbering starts at 1, so the hidden label 0 carries the same caption as slot 1.
    setSeiriCaption(0, core::seirikenNumber(1, false));
    m_lblSeiriNum[0]->hide();

    // The clock: hours and minutes, two positions each; this model never shows it.
    core::DegitLayout clockLayout;
    clockLayout.set(QStringLiteral("Keta"), std::int64_t{2});
    // Index 0 holds the hours and index 1 the minutes, the order Timer1_Timer fills them in. The
    // first ends at 5445 + 390 = 5835 twips, 15 short of the second.
    for (int i = 0; i < 2; ++i) {
        auto *digit = new controls::M_Degit(m_library, this);
        digit->setObjectName(objectNameFor(u"TimeDegit", i));
        digit->loadLayout(clockLayout);
        digit->setGeometry(core::fromTwips(i == 0 ? 5445 : 5850, 30, 390, kSlotHeight));
        digit->hide();
        m_timeDegit[size_t(i)] = digit;
    }

    m_chimeiCtl = new controls::ChimeiCtl_A(this);
    m_chimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    m_chimeiCtl->setGeometry(core::fromTwips(255, 3435, 555, 2940));
    m_chimeiCtl->hide();

    // Only set up here; nothing ticks until startClock.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

// The order matters. ModelSetup runs first because it supplies the face and the options of this
// model before the options dialog loads. The default places are set before LoadIni, so that a
// position it passes to SetFormInfo wins over them. restoreView comes last because it shows the
// window, by then with its settings in place.
void Form1::startUp(const std::function<void()> &LoadIni)
{
    ResetAllDegit();
    ModelSetup();
    if (m_optionsDialog)
        m_optionsDialog->loadOptionsDialog();
    QWidget *controlPanel = m_controlPanel ? m_controlPanel->showControlPanel() : nullptr;
    if (controlPanel) {
        controlPanel->raise(); // to the top of the order, not a topmost window
        platform::showAfter(controlPanel, this);
    }
    platform::moveOuter(this, QPoint(0, 0));
    if (controlPanel) {
        const QScreen *screen =
            controlPanel->screen() ? controlPanel->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        // The corner is worked out from width and height because QRect::bottomRight() lies one
        // pixel inside: an area of 1920 by 1040 at (0, 0) gives (1920, 1040) here, not (1919,
        // 1039).
        platform::moveOuterBottomRight(controlPanel,
                                       available.topLeft() + QPoint(available.width(), available.height()));
        platform::keepOnScreens(controlPanel);
    }
    platform::keepOnScreens(this);
    applyShape();
    update();
    if (LoadIni)
        LoadIni();
    restoreView();
}

// Lays out digits and labels for the current m_scale and m_origin, which the caller must have set.
// Each place is worked out from the designed one, not from where the control stands now, so
// repeated zooming adds up no rounding errors.
void Form1::placeControls()
{
    // The hidden clock, board and index-0 controls stay as designed: this model never shows them.
    const auto inView = [this](QPoint designed) {
        // With scale 1.5 and origin 10, a designed x of 35 becomes 52.5, rounded to 53, and ends
        // at 63.
        return m_origin + QPoint(qRound(designed.x() * m_scale), qRound(designed.y() * m_scale));
    };
    for (int n = 1; n <= core::kFareSlots; ++n) {
        controls::M_Degit *digit = m_degit[size_t(n)];
        digit->setZoom(m_scale);
        digit->move(inView(designedDegitPlace(n)));
        QLabel *label = m_lblSeiriNum[size_t(n)];
        const QRect designed = designedLabelPlace(n);
        // QRect's bottom right is the last pixel inside, so one is added before scaling and taken
        // off afterwards. A label from 10 with width 20 ends at 29; at scale 2 the edge 30 becomes
        // 60, then 59, giving 20 to 59 and the full width of 40. Scaling 29 directly would lose a
        // pixel.
        label->setGeometry(
            QRect(inView(designed.topLeft()), inView(designed.bottomRight() + QPoint(1, 1)) - QPoint(1, 1)));
        // Starts from the label's own font to keep the family that SeirikenNumSet may have given
        // it, but takes the size from the constant, so that scales do not multiply up.
        QFont font = label->font();
        font.setPointSizeF(kLabelPointSize * m_scale);
        label->setFont(font);
    }
}

// Values outside 1 to kMaxZoom are pulled to the nearer end, and an unchanged zoom neither lays
// out nor saves. In full screen the number is only remembered and saved; showInWindow applies it
// later.
void Form1::setZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, kMaxZoom);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    if (!m_fullScreen) {
        // Grows from its top-left corner, then comes back onto the screens if it went off them.
        m_scale = m_zoom;
        setFixedSize(kWindowSize * m_zoom);
        placeControls();
        applyShape();
        if (isVisible())
            platform::moveOntoScreens(this);
    }
    saveView();
}

// Leaves full screen first, so that setZoom acts on the window at once. Choosing the zoom already
// in force still brings the panel back to its window, although setZoom then does nothing.
void Form1::showZoomed(int zoom)
{
    showInWindow();
    setZoom(zoom);
}

void Form1::showFullScreenOn(QScreen *screen)
{
    if (!screen)
        return;
    // Noted only on entering from the window. When the panel goes from one full screen to another,
    // the place to return to must not be overwritten by the screen's corner.
    if (!m_fullScreen)
        m_windowPlace = platform::outerPosition(this);
    // Set before showFullScreen, because resizeEvent computes the full-screen layout only when it
    // finds this flag.
    m_fullScreen = true;
    m_fullScreenOn = screen;
    // The window is held at a fixed size; without lifting both limits it could not grow to the
    // screen.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The rounded mask fits the window's size and would cut the enlarged view down to it.
    clearMask();
    // The window system fills the screen the window stands on.
    if (this->screen() != screen)
        move(screen->geometry().topLeft());
    showFullScreen();
    saveView();
}

void Form1::showInWindow()
{
    if (!m_fullScreen)
        return;
    // Cleared before showNormal, so that a resize on the way does not compute a full-screen scale,
    // and before applyShape, which skips its work while the flag is set.
    m_fullScreen = false;
    showNormal();
    m_scale = m_zoom;
    m_origin = {};
    // Fixes the size again, which showFullScreenOn had released, and must come before applyShape,
    // which cuts the mask from size().
    setFixedSize(kWindowSize * m_zoom);
    placeControls();
    applyShape();
    platform::moveOuter(this, m_windowPlace);
    platform::moveOntoScreens(this);
    saveView();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_fullScreen)
        return;
    // The whole panel as large as the screen allows, its shape kept, centred on black.
    const QSizeF designed(kWindowSize);
    // The smaller ratio decides: a screen 3 times as wide and 2.5 times as high as the design
    // gives 2.5. It does not go below 1, so on a screen smaller than the design the panel is cut
    // rather than shrunk.
    m_scale = std::max(1.0, std::min(width() / designed.width(), height() / designed.height()));
    // Rounded up so that a partly covered last pixel still belongs to the panel; paintEvent
    // computes the same size.
    const QSize panel(int(std::ceil(designed.width() * m_scale)),
                      int(std::ceil(designed.height() * m_scale)));
    // Negative when the panel is larger than the screen, which cuts both sides about equally.
    m_origin = QPoint((width() - panel.width()) / 2, (height() - panel.height()) / 2);
    placeControls();
    update();
}

// Brings back the zoom and full screen that saveView wrote, and shows the window in between. The
// zoom is set first, so the window appears at its final size.
void Form1::restoreView()
{
    const PanelView saved = readPanelView(m_viewFile);
    // With an empty file name saveView returns at once, so neither setZoom nor showFullScreenOn
    // writes here. A saved full screen therefore stays in the file even if its screen is not
    // connected this time. The name is put back at the end.
    const QString viewFile = std::exchange(m_viewFile, QString()); // restoring is no change to keep
    // The window is normally still hidden here, so setZoom does not bring it back onto the
    // screens; that is done after show().
    setZoom(saved.zoom);
    show();
    if (m_zoom > 1)
        platform::moveOntoScreens(this); // placed at its designed size
    // Unplugged while the panel fills it: back to the window.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](const QScreen *gone) {
        if (m_fullScreen && m_fullScreenOn == gone)
            showInWindow();
    });
    if (saved.fullScreen) {
        // A screen that is gone leaves the panel in its window.
        const QList<QScreen *> screens = QGuiApplication::screens();
        // Screens are recognised by name, the only thing saveView keeps of them.
        const auto it = std::find_if(screens.begin(), screens.end(),
                                     [&](const QScreen *screen) { return screen->name() == saved.screen; });
        if (it != screens.end())
            showFullScreenOn(*it);
    }
    m_viewFile = viewFile;
}

// Does nothing without a file name. The zoom is written in full screen too, as it is the size the
// window will return to.
void Form1::saveView() const
{
    if (m_viewFile.isEmpty())
        return;
    PanelView view;
    view.zoom = m_zoom;
    view.fullScreen = m_fullScreen;
    if (m_fullScreen && m_fullScreenOn)
        view.screen = m_fullScreenOn->name();
    writePanelView(m_viewFile, view);
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    for (int zoom = 1; zoom <= kMaxZoom; ++zoom) {
        QAction *item = menu.addAction(texts::kZoomItem.arg(zoom), this, [this, zoom] { showZoomed(zoom); });
        item->setCheckable(true);
        // In full screen no zoom is ticked; the tick is then on the screen in the submenu.
        item->setChecked(zoom == m_zoom && !m_fullScreen);
    }
    menu.addSeparator();
    QMenu *fullScreen = menu.addMenu(texts::kFullScreenMenu);
    for (QScreen *screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        QAction *item = fullScreen->addAction(
            texts::kFullScreenItem.arg(screen->name()).arg(size.width()).arg(size.height()), this,
            [this, screen] { showFullScreenOn(screen); });
        item->setCheckable(true);
        item->setChecked(m_fullScreen && m_fullScreenOn == screen);
    }
    if (m_fullScreen)
        menu.addAction(texts::kWindowItem, this, &Form1::showInWindow);
    // Blocks until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(event->globalPos());
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    // + and − zoom the window, F11 shows the panel on the whole of its screen and back, Esc leaves it.
    switch (event->key()) {
    case Qt::Key_Plus:
        // Stepping past either end is left to setZoom's clamp: minus at zoom 1 asks for 0 and
        // stays at 1. From full screen both keys return to the window and step from the remembered
        // zoom.
        showZoomed(m_zoom + 1);
        break;
    case Qt::Key_Minus:
        showZoomed(m_zoom - 1);
        break;
    case Qt::Key_F11:
        if (m_fullScreen)
            showInWindow();
        else
            showFullScreenOn(screen());
        break;
    case Qt::Key_Escape:
        showInWindow();
        break;
    default:
        // Keys not used here go to QWidget, and the early return keeps them from being accepted
        // below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Index 0 is left out, as in the other loops over the slots.
void Form1::ResetAllDegit()
{
    for (int n = 1; n <= core::kFareSlots; ++n)
        m_degit[size_t(n)]->ResetDegit(false);
}

// Sets what this model fixes in the options and collects the face, waiting if the worker is still
// drawing. Taking the result empties the future, so a further call finds it invalid and keeps the
// face already held. Until this has run, the built-in modes have no picture and only the grey
// ground is painted.
void Form1::ModelSetup()
{
    m_options.ticketNumbersShown = true;
    if (m_optionsDialog)
        m_optionsDialog->setStopNamePageEnabled(false);
    // One colour per mode, read by Option4_Click with the same index as the picture.
    m_options.ticketNumberColours = {0x00008000, 0x0000C000, 0x0000C000};
    // Only imgRes(0) has a picture of its own; the other two modes share it.
    if (m_faceDrawing.valid())
        m_imgRes[0] = m_faceDrawing.get();
    setPicture(m_imgRes[0]);
    // Copies of a QImage share its pixels and its cache key, so shownPicture recognises the
    // built-in face in all three modes.
    m_imgRes[1] = m_imgRes[0];
    m_imgRes[2] = m_imgRes[0];
}

// Any zeroPad other than 0 asks for padding. Slots for which the row has no caption keep the one
// they show, and only the first label changes its font family.
void Form1::SeirikenNumSet(std::int16_t mode, std::int16_t zeroPad)
{
    // Failures end in a message instead of leaving the method. std::bad_alloc is itself a
    // std::exception, so it has to be caught first to get its own number, 7 instead of 51.
    try {
        const core::SeirikenRow row = core::seirikenRow(mode, zeroPad != 0);
        QLabel *first = m_lblSeiriNum[1];
        QFont font = first->font();
        font.setFamily(row.label1Font);
        first->setFont(font);
        for (int n = 1; n <= core::kFareSlots; ++n) {
            if (row.captions[size_t(n)])
                setSeiriCaption(n, *row.captions[size_t(n)]);
        }
    } catch (const std::bad_alloc &) {
        showSeirikenError(7, texts::kOutOfMemory);
    } catch (const std::exception &error) {
        showSeirikenError(51, texts::kInternalError % QString::fromLocal8Bit(error.what()));
    }
}

void Form1::showSeirikenError(int number, const QString &description)
{
    core::Message message;
    message.title = core::kSeirikenErrorTitle;
    message.text = core::seirikenErrorText(number, description);
    message.icon = core::Message::Icon::Critical;
    m_messenger.show(message);
}

// Switches to mode 0, 1 or 2: its picture, then its label colour. A user file is used only if the
// rule is per mode and this mode asks for one; otherwise the built-in face is set. A file that
// fails to load leaves the old picture standing and is reported.
void Form1::Option4_Click(std::int16_t Index)
{
    if (Index < 0 || Index > 2) {
        // No colour button of that index: nothing to colour the labels with.
        core::Message message;
        // Number 9 is in none of backlightErrorText's groups, so the message is just its head with
        // the number.
        message.title = texts::kBacklightErrorTitle;
        message.text = backlightErrorText(backlight_error::SubscriptOutOfRange);
        message.icon = core::Message::Icon::Critical;
        m_messenger.show(message);
        return;
    }
    const size_t i = size_t(Index);
    const core::Colour colour = m_options.ticketNumberColours[i];
    int error = 0;
    if (m_options.panelPictureRule == core::PanelPictureRule::PerMode &&
        m_options.panelPictures[i] == core::PanelPicture::UserFile) {
        // A user panel file is read afresh at each switch; a missing one leaves the picture as it is.
        const QString &path = m_options.panelPictureFiles[i];
        if (FileExists(path)) {
            // The file can still vanish after the check above; the loader then reports error 53,
            // so that case gives a message while a file already missing does not.
            LoadedPicture loaded = loadPanelPicture(path);
            if (loaded.error == 0)
                setPicture(loaded.image);
            else
                error = loaded.error;
        }
    } else {
        setPicture(m_imgRes[i]);
    }
    if (error != 0) {
        core::Message message;
        message.title = texts::kBacklightErrorTitle;
        message.text = backlightErrorText(error);
        message.icon = core::Message::Icon::Critical;
        m_messenger.show(message);
    }
    // Reached after a failed load too, so the label colour follows the mode even where the picture
    // did not change.
    setSeiriNumColor(colour);
}

void Form1::setSeiriNumVisible(bool visible)
{
    for (int n = 1; n <= core::kFareSlots; ++n)
        m_lblSeiriNum[size_t(n)]->setVisible(visible);
}

void Form1::setSeiriNumColor(core::Colour colour)
{
    const QColor c = toQColor(colour);
    for (int n = 1; n <= core::kFareSlots; ++n) {
        QLabel *label = m_lblSeiriNum[size_t(n)];
        // The palette is copied and changed in one role, which leaves the label's other colours
        // alone.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c);
        label->setPalette(palette);
    }
}

namespace {

void setColours(controls::M_Degit *digit, core::Colour back, core::Colour unlit, core::Colour lit)
{
    digit->setBackColor(back);
    digit->setBaseForeColor(unlit);
    digit->setDegitForeColor(lit);
}

} // namespace

void Form1::setDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        setColours(Degit(slot), back, unlit, lit);
}

void Form1::setTimeDegitColors(core::Colour back, core::Colour unlit, core::Colour lit)
{
    for (int i = 0; i < 2; ++i)
        setColours(TimeDegit(i), back, unlit, lit);
}

// The board receives its colours, font and scroll settings although it stays hidden, so callers
// need not ask whether this model shows it.
void Form1::setChimeiColors(core::Colour back, core::Colour fore)
{
    m_chimeiCtl->setBackColor(back);
    m_chimeiCtl->setForeColor(fore);
}

void Form1::setChimeiFontMode(std::int16_t mode)
{
    m_chimeiCtl->setFontMode(mode);
}

void Form1::setChimeiFontBold(bool bold)
{
    m_chimeiCtl->setFontBold(bold);
}

// Together with restoreDegit this carries a slot's format out and back. The values are listed by
// position, so their order must match the members of core::DegitFormat.
core::DegitFormat Form1::degitFormat(int slot) const
{
    const controls::M_Degit *digit = Degit(slot);
    return {digit->Shift(), digit->ZeroMode(), digit->FillZero()};
}

void Form1::restoreDegit(int slot, const core::DegitFormat &format, core::Colour back, core::Colour unlit,
                         core::Colour lit)
{
    controls::M_Degit *digit = Degit(slot);
    digit->setZeroMode(format.ZeroMode);
    digit->setShift(format.Shift);
    digit->setFillZero(format.FillZero);
    setColours(digit, back, unlit, lit);
    // The former value is not brought back: the slot gets a single space, set last, after the new
    // format and colours.
    digit->setValue(QStringLiteral(" "));
}

core::FormInfo Form1::GetFormInfo() const
{
    // Full screen keeps the window's place for the settings file.
    const QPoint outer = m_fullScreen ? m_windowPlace : platform::outerPosition(this);
    return {core::toTwips(outer.x()), core::toTwips(outer.y())};
}

void Form1::SetFormInfo(const core::FormInfo &info)
{
    platform::moveOuter(this, core::fromTwips(QPoint(info.Left, info.Top)));
}

QRegion Form1::roundedShape(const QSize &size, qreal cornerEllipse)
{
    // As CreateRoundRectRgn(0, 0, w, h, 12, 12): corner ellipses 12 wide and 12 high.
    QPainterPath path;
    // Qt wants the corner radius, while the ellipse is given by its full width: 12 becomes 6, and
    // at zoom 2, 24 becomes 12.
    const qreal r = cornerEllipse / 2.0;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), r, r);
    // QRegion takes whole-pixel points, so the curve is flattened to a polygon and rounded.
    return QRegion(path.toFillPolygon().toPolygon());
}

void Form1::applyShape()
{
    // In logical pixels: Qt scales the mask with the screen's pixel ratio, so it stays right on HiDPI.
    if (!m_fullScreen)
        setMask(roundedShape(size(), kCornerEllipse * m_zoom));
}

// Slot numbers outside 1 to kFareSlots are ignored, which also keeps values away from the hidden
// digit 0.
void Form1::setSlotValue(int slot, const core::DigitValue &value)
{
    if (slot >= 1 && slot <= core::kFareSlots)
        m_degit[size_t(slot)]->setValue(value);
}

// The same round as ResetAllDegit with the flag turned on.
void Form1::lampTest()
{
    for (int n = 1; n <= core::kFareSlots; ++n)
        m_degit[size_t(n)]->ResetDegit(true);
}

void Form1::SetChimei(const QString &name)
{
    m_chimeiCtl->SetChimei(name);
}

QColor Form1::backgroundColour()
{
    return QColor(212, 208, 200);
}

void Form1::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
}

void Form1::setWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

QWindow *Form1::ownerWindow()
{
    // The panel is shown after the control panel: its native window is made now if need be.
    winId();
    return windowHandle();
}

void Form1::stopClock()
{
    m_timer1->stop();
    m_timeDegit[0]->setValue(core::DigitValue{});
    m_timeDegit[1]->setValue(core::DigitValue{});
}

bool Form1::clockVisible() const
{
    // Shown by design, whether or not the panel window is on the screen yet.
    return m_timeDegit[0]->isVisibleTo(this);
}

void Form1::startClock()
{
    // The first tick comes one interval, 1000 ms, later; until then the digits keep what they
    // hold.
    m_timer1->start();
}

void Form1::setScroll(std::int16_t speed, std::int32_t startWait)
{
    m_chimeiCtl->setSpeed(speed);
    m_chimeiCtl->setScrollStartWait(startWait);
}

void Form1::paintEvent(QPaintEvent *event)
{
    // A user picture stands at its own size from the top-left; the rest of the window stays grey.
    // Rectangle by rectangle: the region leaves out the opaque fields, and a rectangular clip lets
    // the picture be copied rather than blended row by row on the toolkit's thread pool.
    // Zoomed, the picture is drawn for the view's pixels: the built-in face rendered again for them, a
    // user picture's pixels as sharp blocks.
    QPainter painter(this);
    const QRect panel(m_origin, QSize(int(std::ceil(kWindowSize.width() * m_scale)),
                                      int(std::ceil(kWindowSize.height() * m_scale))));
    // The ratio joins the screen's and the view's: at a pixel ratio of 1.5 and scale 2 it is 3. A
    // face 300 pixels wide then counts as 100 units, the view doubles them to 200, and the screen
    // shows them on 300 pixels, one for one.
    const QImage &picture = shownPicture(devicePixelRatioF() * m_scale);
    const QTransform view = QTransform::fromTranslate(m_origin.x(), m_origin.y()).scale(m_scale, m_scale);
    for (const QRect &part : event->region()) {
        // Clip and fills are in window coordinates, so the view transform left by the previous
        // rectangle has to go first.
        painter.setTransform(QTransform());
        painter.setClipRect(part);
        if (m_fullScreen)
            painter.fillRect(part, Qt::black);
        painter.fillRect(part.intersected(panel), backgroundColour());
        if (!picture.isNull()) {
            // Narrows the clip to the panel, so that a user picture larger than the design does
            // not run out into the black border.
            painter.setClipRect(panel, Qt::IntersectClip);
            painter.setTransform(view);
            painter.drawImage(QPointF(0, 0), picture);
        }
    }
}

const QImage &Form1::shownPicture(qreal ratio)
{
    // The cache key tells whether the current picture is a copy of the built-in face. A user
    // picture has another key and is returned as it is, whatever the ratio.
    const bool builtIn = !m_imgRes[0].isNull() && m_picture.cacheKey() == m_imgRes[0].cacheKey();
    if (!builtIn || m_picture.devicePixelRatio() == ratio)
        return m_picture;
    // One rendering is kept and made again only when the ratio changes. The null check is needed
    // because an empty QImage reports a ratio of 1.0 and would pass for a finished face at that
    // ratio.
    if (m_scaledFace.devicePixelRatio() != ratio || m_scaledFace.isNull())
        m_scaledFace = builtInPanelFace(ratio);
    return m_scaledFace;
}

// The window has no frame, so pressing on the bare face takes the place of dragging a title bar.
void Form1::mousePressEvent(QMouseEvent *event)
{
    // Presses on a digit or a label are theirs, not the face's; full screen does not move.
    if (event->button() != Qt::LeftButton || m_fullScreen ||
        childAt(event->position().toPoint()) != nullptr) {
        event->ignore();
        return;
    }
    event->accept();
    beginSystemMove();
}

void Form1::beginSystemMove()
{
    // The window system carries out the whole drag, so no mouse moves are followed here.
    if (QWindow *window = windowHandle())
        window->startSystemMove();
}

// Keeps the accessible name in step with titles that are set without going through setCaption.
void Form1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        setAccessibleName(windowTitle());
    QWidget::changeEvent(event);
}

// Opens the digit's settings and, if the dialog returns 1, gives its format to all fare slots. The
// control panel is disabled meanwhile and enabled again whatever the dialog returns.
void Form1::Degit_DblClick(int index)
{
    controls::M_Degit *digit = m_degit[size_t(index)];
    if (!digit->UserSet())
        return;
    if (m_controlPanel)
        m_controlPanel->setControlPanelEnabled(false);
    if (digit->ShowSetDlg() == 1) {
        const std::int16_t zeroMode = digit->ZeroMode(), shift = digit->Shift(), fillZero = digit->FillZero();
        for (int n = 1; n <= core::kFareSlots; ++n) {
            controls::M_Degit *slot = m_degit[size_t(n)];
            // Read before the format changes and set again after it, so each slot ends with its
            // own value under the new format.
            const core::DigitValue value = slot->Value();
            slot->setShift(shift);
            slot->setFillZero(fillZero);
            slot->setZeroMode(zeroMode);
            slot->setValue(value);
        }
    }
    if (m_controlPanel)
        m_controlPanel->setControlPanelEnabled(true);
}

void Form1::Timer1_Timer()
{
    // The time is read once, so hours and minutes belong to the same moment. "09:05:30" gives "09"
    // and "05", sent as the numbers 9 and 5 without their leading zeros.
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    m_timeDegit[0]->setValue(std::int32_t(now.mid(0, 2).toInt()));
    m_timeDegit[1]->setValue(std::int32_t(now.mid(3, 2).toInt()));
}

void Form1::setPicture(const QImage &image)
{
    // The copy keeps the cache key that shownPicture compares, so the image must not be altered
    // here.
    m_picture = image;
    update();
}

void Form1::setSeiriCaption(int index, const QString &caption)
{
    QLabel *label = m_lblSeiriNum[size_t(index)];
    label->setText(caption);
    label->setAccessibleName(caption);
}

} // namespace panel
