/*
 * Puts the preview's controls on a window it does not own and switches that window between two
 * fixed widths. Each change of the toggle's checked state, by hand or through setShown, runs
 * showPreview and from there applyWidth, which resizes the window, shows or hides the controls
 * beyond the narrow edge and moves the window if needed. Drawing does not depend on this:
 * drawTicketPreview fills the picture even while it is hidden, so the last ticket is there when
 * the preview opens.
 */
#include "control_panel/TicketPreviewSide.h"

#include "control_panel/CommandButton.h"
#include "control_panel/ControlPanelLook.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/PreviewPicture.h"
#include "controls/DesignedNames.h"
#include "core/units/Twips.h"
#include "platform/TicketPluginLibrary.h"
#include "platform/WindowPlacement.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <utility>

namespace control_panel {

using controls::named;
using core::fromTwips;

// The controls are children of the window, which deletes them; the members are plain pointers to
// them.
TicketPreviewSide::TicketPreviewSide(QWidget &window, const core::Options &options,
                                     platform::TicketPluginLibrary &tickets)
    : m_window(window), m_options(options), m_tickets(tickets)
{
    m_toggle = named(new CommandButton(texts::kPreviewClosed, &window), QStringLiteral("Check4"));
    m_toggle->setCheckable(true);
    m_toggle->setGeometry(fromTwips(4935, 45, 330, 300));
    m_toggle->setToolTip(texts::kPreviewOpenTip);
    QObject::connect(m_toggle, &QPushButton::toggled, &window, [this](bool shown) { showPreview(shown); });

    m_label4 =
        makeLabel(&window, QStringLiteral("Label4"), texts::kLabel4, fromTwips(5370, 135, 1350, 225), kWhite);
    m_label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_picture = named(new PreviewPicture(&window), QStringLiteral("picSeirikenPrev"));
    m_picture->move(fromTwips(QPoint(5415, 390)));
    m_picture->setPictureSize(QSize(fromTwips(3300), fromTwips(1395)));

    m_companies = named(new QComboBox(&window), QStringLiteral("Combo1"));
    m_companies->move(fromTwips(QPoint(5430, 2160)));
    m_companies->resize(fromTwips(3000), m_companies->sizeHint().height());
    m_companies->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_companies->setAccessibleName(texts::kCombo1Name);

    m_menu = named(new QMenu(&window), QStringLiteral("MnuHide"));
    QAction *copy = m_menu->addAction(texts::kMnuHideCopy);
    copy->setObjectName(QStringLiteral("MnuHideCopy"));
    QObject::connect(copy, &QAction::triggered, &window, [this] { MnuHideCopy_Click(); });
    QObject::connect(m_picture, &PreviewPicture::contextRequested, m_menu,
                     [this](const QPoint &globalPos) { m_menu->popup(globalPos); });

    // The toggle starts unchecked and no toggled signal comes for that, so the narrow width is set
    // directly. No place is remembered yet, so the window is not moved.
    applyWidth(false);
}

bool TicketPreviewSide::isShown() const
{
    return m_toggle->isChecked();
}

void TicketPreviewSide::setShown(bool shown)
{
    // toggled comes only when the state really changes, so asking for the present state leaves
    // size and place alone.
    m_toggle->setChecked(shown);
}

void TicketPreviewSide::showPreview(bool shown)
{
    applyWidth(shown);
    m_toggle->setText(shown ? texts::kPreviewOpen : texts::kPreviewClosed);
    m_toggle->setToolTip(shown ? texts::kPreviewHideTip : texts::kPreviewOpenTip);
}

void TicketPreviewSide::applyWidth(bool wide)
{
    const int outer = wide ? kWideWidth : kNarrowWidth;
    const QPoint before = platform::outerPosition(&m_window); // before the window manager hears of the size
    // The constants are outer widths but setFixedSize takes the client area: 5385 - 90 = 5295
    // twips narrow, 9000 - 90 = 8910 twips wide.
    m_window.setFixedSize(fromTwips(outer - kBorderWidth), fromTwips(kClientHeight));
    // Beyond the narrow window's edge: hidden, so that neither Tab nor an assistive tool finds them.
    for (QWidget *side : {static_cast<QWidget *>(m_label4), static_cast<QWidget *>(m_picture),
                          static_cast<QWidget *>(m_companies)})
        side->setVisible(wide);
    // Widened to the right; to the left where the screen ends, and back to where it stood once narrow.
    if (wide)
        m_placeBeforeWidening = platform::moveOntoScreens(&m_window, before);
    else if (const std::optional<QPoint> widenedFrom = std::exchange(m_placeBeforeWidening, std::nullopt))
        platform::moveOuter(&m_window, *widenedFrom);
}

// The plug-in receives a copy of the stop name that it may rewrite, and the caller gets the
// result. With the preview option off the name comes back unchanged and the picture stays cleared.
QString TicketPreviewSide::drawTicketPreview(const core::TicketPreview &ticket)
{
    m_picture->Cls();
    if (!m_options.ticketPreviewUsed)
        return ticket.stop.Name;

    QString name = ticket.stop.Name;
    QString date = ticket.date; // the plug-in may write into it too; that is not used
    {
        // The inner block ends the painter before Refresh, so the drawing is complete when it is
        // shown. An empty company list passes -1 as the company.
        QPainter dc(&m_picture->picture());
        m_tickets.ZT4_DrawSeiriken(m_options.ticketPluginPath, dc, name, date, ticket.time, ticket.routeNo,
                                   ticket.stop.Column[0], ticket.row,
                                   std::int16_t(m_companies->currentIndex()));
    }
    m_picture->Refresh();
    return name;
}

void TicketPreviewSide::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // QImage shares its pixels until one side is changed, so drawing the next ticket does not
    // alter the image already copied.
    clipboard->setImage(m_picture->picture());
}

} // namespace control_panel
