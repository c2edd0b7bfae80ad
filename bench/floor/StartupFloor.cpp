// The floor for start-up and memory: the two windows K27 shows when it starts, as a still picture with
// nothing behind it. Every text stands in the face, size and colour K27 gives it, at its place; the
// panel shows its face from the same drawing and its forty fields with their unlit digits, drawn by the
// same seven-segment shapes. Nothing else: no options, settings, route, tape, sound or dialogs, and
// none of K27's own classes; the texts come from K27's text headers so that they stay the same. It
// reports its first paint the way K27 does under K27_BENCH_READY_FD.
#include "support/BenchSupport.h"

#include "audio/SpeechTexts.h"
#include "control_panel/ControlPanelTexts.h"
#include "control_panel/KeypadLayout.h"
#include "controls/SevenSegmentPainter.h"
#include "core/digits/SevenSegment.h"
#include "core/route/FareSlots.h"
#include "core/units/Twips.h"
#include "panel/PanelLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSvgRenderer>

#include <array>

namespace {

using core::fromTwips;

// The faces K27's designed ones stand for on this system, at the designed sizes.
QFont pixelFont(const QStringList &families, qreal points, bool bold = false)
{
    // The size is set in pixels, taking a point as 96/72 pixel and rounding, so the text does not
    // follow the screen's own font resolution: 9 points give 12 pixels, 8.25 give 11 and 15.75
    // give 21.
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

// Families are tried in order, so the second name serves where the first is not installed.
const QStringList kPGothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
const QStringList kGothic{QStringLiteral("IPAGothic")};

// Sets one palette role to the same colour in the disabled state as in the others, so a disabled
// button keeps its background. The palette is edited as a copy and takes effect only with
// setPalette.
void colour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    p.setColor(QPalette::Disabled, role, c);
    w->setPalette(p);
}

// Makes a label owned by its parent. Without a background argument the colour is invalid and the
// label stays transparent, so the parent shows through. With one, auto-fill has to be switched on
// as well, because a child widget does not paint its Window colour by itself.
QLabel *label(QWidget *parent, const QString &text, const QRect &place, const QColor &textColour,
              const QColor &background = QColor())
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(place);
    colour(l, QPalette::WindowText, textColour);
    if (background.isValid()) {
        colour(l, QPalette::Window, background);
        l->setAutoFillBackground(true);
    }
    return l;
}

// A button: its colour, a raised or (ticked) sunken edge and its caption, wrapped where it is too
// wide. (The toolkit's own style would add gradients and rounded corners that K27 does not draw.)
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Draws the whole button from the Button and ButtonText roles that button() sets. A disabled
    // caption turns grey here and not through the palette, since colour() gives the disabled state
    // the normal colour.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(rect(), palette().button());
        painter.setPen(isChecked() ? QColor(0x80, 0x80, 0x80) : Qt::white);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        // The second pair of lines swaps the colours of the first, and that swap is what turns
        // raised into sunken. Drawn later, it also decides the colour of the two shared corners,
        // bottom left and top right.
        painter.setPen(isChecked() ? Qt::white : QColor(0x80, 0x80, 0x80));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
        painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

Button *button(QWidget *parent, const QString &text, const QRect &place, const QColor &background,
               const QColor &textColour = Qt::black)
{
    auto *b = new Button(text, parent);
    b->setGeometry(place);
    colour(b, QPalette::Button, background);
    colour(b, QPalette::ButtonText, textColour);
    return b;
}

// A frame: its background, an etched border and its caption at the top left. (The toolkit's own group
// box would load its frame picture through the image plug-ins, which K27 does not.)
class Frame : public QWidget {
public:
    Frame(const QString &caption, QWidget *parent) : QWidget(parent), m_caption(caption) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Half the text height puts the top border level with the middle of the caption, which is
        // drawn from y = 0.
        const int line = fontMetrics().height() / 2;
        painter.setPen(QColor(0x80, 0x80, 0x80));
        // An outline drawn with a one-pixel pen covers one pixel more than the width given. In a
        // frame 100 wide the grey one spans x = 0 to 98 and the white one x = 1 to 99, so the
        // shifted copy just fits and gives the etched look.
        painter.drawRect(0, line, width() - 2, height() - line - 2);
        painter.setPen(Qt::white);
        painter.drawRect(1, line + 1, width() - 2, height() - line - 2);
        if (m_caption.isEmpty())
            return;
        const QRect text(6, 0, fontMetrics().horizontalAdvance(m_caption), fontMetrics().height());
        // The patch, two pixels wider than the caption on each side, wipes out the border behind
        // the text. It must come after the outlines and before the text, and it uses the frame's
        // own background colour so that it does not show.
        painter.fillRect(text.adjusted(-2, 0, 2, 0), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_caption);
    }

private:
    QString m_caption;
};

Frame *frame(QWidget *parent, const QString &caption, const QRect &place, const QColor &background,
             const QColor &textColour)
{
    auto *f = new Frame(caption, parent);
    f->setGeometry(place);
    colour(f, QPalette::Window, background);
    colour(f, QPalette::WindowText, textColour);
    f->setAutoFillBackground(true);
    return f;
}

// The fare panel: its face, forty fields showing their unlit digits, and the forty ticket numbers.
class Panel : public QWidget {
public:
    // Does the costly drawing once: the face and one field are rendered into images here, and
    // paintEvent only copies them. The ticket numbers are child labels, which Qt paints after the
    // panel itself.
    Panel() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(control_panel::texts::kPanelCaptionPrefix + QStringLiteral("K27"));
        // The size must be fixed before the mask is built, since the rounded outline is taken from
        // rect().
        setFixedSize(526, 245);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 6, 6);
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));

        const qreal dpr = devicePixelRatioF();
        QSvgRenderer drawing(QStringLiteral(":/panel/PanelFace.svg"));
        // The image is allocated in device pixels but painted in logical ones: at a ratio of 2 it
        // holds 1052 × 488 pixels, while the painter still works in 526 × 244. A new QImage has
        // undefined contents, so it is filled before the drawing goes on top.
        m_face = QImage(QSize(526, 244) * dpr, QImage::Format_RGB32);
        m_face.setDevicePixelRatio(dpr);
        m_face.fill(Qt::white);
        QPainter facePainter(&m_face);
        facePainter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&facePainter, QRectF(0, 0, 526, 244));
        facePainter.end();

        // Every field shows the same four unlit digits at start-up.
        const core::DegitCell cell = core::degitCell(0);
        m_field = QImage(QSize(4 * cell.width, cell.height) * dpr, QImage::Format_RGB32);
        m_field.setDevicePixelRatio(dpr);
        m_field.fill(QColor(0x80, 0x80, 0x80));
        QPainter fieldPainter(&m_field);
        fieldPainter.setRenderHint(QPainter::Antialiasing);
        const controls::SevenSegmentPainter glyphs(controls::SevenSegmentPainter::Style::Classic, cell, true,
                                                   0, dpr);
        // Glyph i starts at i cell widths, so the four exactly fill the image. All segments are
        // drawn in a grey slightly lighter than the background, which gives the unlit look.
        for (int i = 0; i < 4; ++i)
            glyphs.drawGlyph(fieldPainter, QPointF(i * cell.width, 0), core::kAllSegments,
                             QColor(0x96, 0x96, 0x96));
        fieldPainter.end();

        QFont numbers;
        numbers.setFamilies({QStringLiteral("M PLUS 1"), QStringLiteral("IPAGothic")});
        numbers.setPointSizeF(12.75);
        numbers.setBold(true);
        for (int n = 1; n <= core::kFareSlots; ++n) {
            // Slots count from 1 and fill row by row: slot 1 is row 0, column 0, and the slot
            // after a full row starts the next one at column 0.
            const int row = (n - 1) / core::kFareSlotColumns, column = (n - 1) % core::kFareSlotColumns;
            // Only the corner is kept, because the same field image is drawn at each place in its
            // own size.
            m_fields[size_t(n - 1)] = fromTwips(panel::kDegitX[size_t(column)], panel::kDegitY[size_t(row)],
                                                panel::kSlotWidth, panel::kSlotHeight)
                                          .topLeft();
            // Each ASCII digit is moved by the distance between '0' and '０', so "12" becomes "１２".
            // This holds because a positive number's text contains nothing but digits.
            QString text = QString::number(n);
            for (QChar &c : text)
                c = QChar(c.unicode() - u'0' + u'０');
            // Label x positions are looked up by row and column, whereas the fields share one x
            // per column. No background is passed, so the face stays visible around the number.
            auto *number =
                label(this, text,
                      fromTwips(panel::kLabelX[size_t(row)][size_t(column)], panel::kLabelY[size_t(row)],
                                panel::kSlotWidth, panel::kLabelHeight),
                      QColor(0, 0x80, 0));
            number->setAlignment(Qt::AlignCenter);
            number->setFont(numbers);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The face is 244 high and the window 245, so this fill is what shows in the last row.
        painter.fillRect(rect(), QColor(212, 208, 200));
        painter.drawImage(QPointF(0, 0), m_face);
        for (const QPoint &at : m_fields)
            painter.drawImage(at, m_field);
    }

private:
    QImage m_face;
    QImage m_field;
    // Top-left corners in window coordinates; slot n is at index n - 1.
    std::array<QPoint, core::kFareSlots> m_fields;
};

// The control panel as it first shows: the keypad in front, the tape frame with its caption, the
// backlight, the scroll settings, the late-night switch and the buttons, each disabled where K27's is.
namespace texts = control_panel::texts;

class ControlPanel : public QWidget {
public:
    // Builds the whole window as a tree of child widgets. Qt's parent ownership deletes them, so
    // no member holds them, and no signal is connected. Siblings made later lie on top of earlier
    // ones, so the order of creation matters where places overlap.
    ControlPanel()
        : QWidget(nullptr,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    {
        setWindowTitle(texts::kCaption);
        // Set before the children are made, so they inherit it; the scroll captions below are
        // sized from this font by adjustSize().
        setFont(pixelFont(kPGothic, 9));
        colour(this, QPalette::Window, Qt::black);
        setAutoFillBackground(true);
        setFixedSize(fromTwips(5385 - 90), fromTwips(2595));
        const QColor white(Qt::white), yellow(0xFF, 0xFF, 0), orange(0xFF, 0x80, 0);

        // The negative y puts the top of this frame above the window, where it is clipped.
        Frame *keypad = frame(this, QString(), fromTwips(30, -60, 1995, 2625), Qt::black, white);
        auto *readOutBox = label(keypad, QString(), fromTwips(255, 165, 1545, 330), white);
        readOutBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Lies inside the read-out box and must be created after it to be seen in front.
        auto *separator = label(keypad, texts::kSeparator, fromTwips(1125, 180, 150, 150), orange, Qt::black);
        separator->setFont(pixelFont(kGothic, 14.25));
        separator->setAlignment(Qt::AlignCenter);
        QRegion keyShape(2, 2, 26, 23);
        // The region covers x 2 to 27 and y 2 to 24, so these four points are its corner pixels;
        // removing them rounds the key slightly.
        for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
            keyShape -= QRegion(corner.x(), corner.y(), 1, 1);
        // Indexes 0 to 9 are the digit keys, grey with large bold captions; 10 and 11 are the
        // route and section keys, yellow with small ones. The table gives each key its x, y and
        // height, and the width is common.
        for (int k = 0; k < 12; ++k) {
            const auto [x, y, h] = control_panel::kKeypadKeys[size_t(k)];
            const QString caption =
                k < 10 ? QString::number(k) : (k == 10 ? texts::kKeyRoute : texts::kKeySection);
            Button *key = button(keypad, caption, fromTwips(x, y, control_panel::kKeypadKeyWidth, h),
                                 k < 10 ? QColor(0xE0, 0xE0, 0xE0) : yellow);
            key->setFont(k < 10 ? pixelFont(kPGothic, 15.75, true) : pixelFont(kPGothic, 8.25));
            key->setMask(keyShape);
        }
        button(keypad, texts::kReset, fromTwips(330, 2250, 1380, 315), QColor(0xC0, 0xC0, 0xC0));

        button(this, texts::kCheck1, fromTwips(2130, 75, 1275, 375), QColor(0xC0, 0xC0, 0xC0))
            ->setEnabled(false);
        // In twips: the first button ends at 2070 + 645 = 2715, 15 before the second starts.
        constexpr std::array<int, 2> kDataX{2070, 2730}, kDataW{645, 690};
        for (size_t i = 0; i < 2; ++i)
            button(this, texts::kCommand2[i], fromTwips(kDataX[i], 495, kDataW[i], 750), yellow)
                ->setEnabled(false);

        Frame *tape = frame(this, audio::texts::kTapeAvailable, fromTwips(2085, 1260, 1290, 1275),
                            QColor(0x96, 0x96, 0x96), yellow);
        // These places are already in pixels, relative to the tape frame, and are not converted.
        const std::array<std::pair<QString, QRect>, 4> kTape{{{texts::kTapeBack, QRect(5, 16, 37, 31)},
                                                              {texts::kTapeNext, QRect(44, 16, 37, 31)},
                                                              {texts::kTapeStop, QRect(5, 50, 37, 30)},
                                                              {texts::kTapeSet, QRect(44, 50, 37, 30)}}};
        for (const auto &[caption, place] : kTape)
            button(tape, caption, place, QColor(0xC0, 0xC0, 0xC0))->setEnabled(false);

        Frame *backlight = frame(this, texts::kFrame2, fromTwips(3465, 60, 1695, 720), Qt::black, white);
        const std::array<std::pair<QString, QColor>, 3> kBacklight{
            {{texts::kOption4[0], Qt::black},
             {texts::kOption4[1], QColor(0xFF, 0, 0)},
             {texts::kOption4[2], QColor(0, 0, 0xFF)}}};
        for (int i = 0; i < 3; ++i) {
            Button *b = button(backlight, kBacklight[size_t(i)].first, QRect(5 + 35 * i, 17, 33, 26),
                               QColor(0xC0, 0xC0, 0xC0), kBacklight[size_t(i)].second);
            // A button has to be checkable first, as setChecked() does nothing otherwise. Only the
            // first of the three starts ticked and so is drawn sunken.
            b->setCheckable(true);
            b->setChecked(i == 0);
        }

        Frame *scroll = frame(this, QString(), fromTwips(3450, 780, 1725, 1410), Qt::black, white);
        constexpr std::array<QPoint, 2> kCaptionAt{QPoint(60, 150), QPoint(60, 645)};
        constexpr std::array<int, 2> kValueY{135, 615};
        constexpr std::array<QRect, 2> kBar{QRect(120, 405, 1440, 180), QRect(135, 900, 1410, 180)};
        for (size_t i = 0; i < 2; ++i) {
            // Only the position is given; adjustSize() then fits the label to its text.
            label(scroll, texts::kLabel3[i], QRect(fromTwips(kCaptionAt[i]), QSize()), white)->adjustSize();
            QLabel *value = label(scroll, texts::kLabel1[i], fromTwips(1050, kValueY[i], 570, 240),
                                  QColor(0xFF, 0xC0, 0x80), Qt::black);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            auto *bar = new QScrollBar(Qt::Horizontal, scroll);
            bar->setGeometry(fromTwips(kBar[i]));
            // The value stays at its default of 0, so both sliders stand at the left end.
            bar->setRange(0, 2000);
        }
        auto *lateNight = new QCheckBox(texts::kCheck2, scroll);
        lateNight->setGeometry(fromTwips(105, 1125, 1515, 270));
        colour(lateNight, QPalette::Window, QColor(0, 0, 0x80));
        colour(lateNight, QPalette::Button, QColor(0, 0, 0x80));
        colour(lateNight, QPalette::WindowText, QColor(0xFF, 0xFF, 0xC0));
        lateNight->setAutoFillBackground(true);

        button(this, texts::kCommand4, fromTwips(3450, 2250, 840, 300), QColor(0xC0, 0xC0, 0xC0));
        button(this, texts::kCommand8, fromTwips(4290, 2250, 870, 300), QColor(0xC0, 0xC0, 0xC0));
        // Overlaps the upper right corner of the backlight frame and shows in front because it is
        // created later.
        button(this, texts::kPreviewClosed, fromTwips(4935, 45, 330, 300), QColor(0xC0, 0xC0, 0xC0));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Panel panel;
    ControlPanel controlPanel;
    // Created before either window is shown, so no first paint can come ahead of it. Declared
    // after the windows, it is also destroyed before them.
    bench::ReadyReporter ready({&panel, &controlPanel});
    controlPanel.show();
    const QRect available = controlPanel.screen()->availableGeometry();
    const QSize outer = controlPanel.frameGeometry().size();
    // Moves the window to the bottom right of the free screen area, title bar and borders
    // included, which is why its outer size is read after show(). QRect::right() is the last pixel
    // inside, hence the + 1: with a right() of 1919 and an outer width of 360, x is 1560 and the
    // window ends at 1919.
    controlPanel.move(available.right() + 1 - outer.width(), available.bottom() + 1 - outer.height());
    panel.move(0, 0);
    panel.show();
    return app.exec();
}
