#include "controls/ChimeiCtl_A.h"

#include "controls/DeviceGrid.h"
#include "core/dotmatrix/ChimeiLayout.h"
#include "core/dotmatrix/FontRule.h"
#include "core/dotmatrix/VerticalForm.h"
#include "core/text/Cp932.h"
#include "platform/BgrColour.h"

#include <QPainter>

#include <algorithm>

namespace controls {
namespace {

using namespace core::dotmatrix;
using platform::toQColor;

constexpr int kStripWidth = 37;
constexpr QSize kPlacedSize(37, 196); // as the panel places it
constexpr QSize kFlatSize(35, 185);
constexpr QSize kSunkenSize(37, 195);
// The pace of the scroll: one pass per millisecond, so the default Speed 5 moves 25 px a second.
constexpr int kPassIntervalMs = 1;

} // namespace

ChimeiCtl_A::ChimeiCtl_A(QWidget *parent)
    : QWidget(parent), m_strip(kStripWidth, kWindowStrip, QImage::Format_RGB32), m_stripHeight(kWindowStrip)
{
    setObjectName(QStringLiteral("ChimeiCtl"));
    // Screen readers read the designed name as description and the shown name as name.
    setAccessibleDescription(objectName());
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString &name) { setAccessibleDescription(name); });
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kPlacedSize);
    clearStrip();

    m_passTimer.setTimerType(Qt::PreciseTimer);
    m_passTimer.setInterval(kPassIntervalMs);
    connect(&m_passTimer, &QTimer::timeout, this, [this] { scrollPass(); });
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { endPause(); });
}

ChimeiCtl_A::~ChimeiCtl_A() = default;

void ChimeiCtl_A::setBackColor(core::Colour colour)
{
    layOutPending();
    m_p.BackColor = colour;
    clearStrip();
    update();
    changed(QStringLiteral("BackColor"));
}

void ChimeiCtl_A::setForeColor(core::Colour colour)
{
    m_p.ForeColor = colour;
    changed(QStringLiteral("ForeColor"));
}

void ChimeiCtl_A::Refresh()
{
    repaint();
}

void ChimeiCtl_A::setSpeed(std::int16_t speed)
{
    m_p.Speed = speed;
    changed(QStringLiteral("Speed"));
}

void ChimeiCtl_A::setScrollStartWait(std::int32_t ms)
{
    m_p.ScrollStartWait = ms;
    changed(QStringLiteral("ScrollStartWait"));
}

void ChimeiCtl_A::setMode(std::int16_t mode)
{
    m_p.Mode = mode;
    changed(QStringLiteral("Mode"));
}

void ChimeiCtl_A::setAppearance(std::int16_t appearance)
{
    layOutPending();
    m_p.Appearance = appearance;
    clearStrip();
    resize(appearance == 0 ? kFlatSize : kSunkenSize);
    update();
    changed(QStringLiteral("Appearance"));
}

void ChimeiCtl_A::setFontMode(std::int16_t fontMode)
{
    m_p.FontMode = fontMode;
    changed(QStringLiteral("FontMode"));
}

void ChimeiCtl_A::setFontBold(bool bold)
{
    m_p.FontBold = bold;
    changed(QStringLiteral("FontBold"));
}

void ChimeiCtl_A::DrawDot16(std::int32_t x, std::int32_t y, const QString &strText)
{
    layOutPending();
    drawCell(x, std::int32_t(qint64(y) - m_bandTop), strText, m_p);
}

void ChimeiCtl_A::drawCell(std::int32_t x, std::int32_t y, const QString &strText,
                           const ChimeiProperties &style)
{
    if (strText.isEmpty())
        return;
    const VerticalForm form = verticalForm(strText, style.FontMode);
    const FontFace face = fontFaceFor(cp932Code(form.glyph), style.FontMode);
    const DotPattern dots = m_rasterizer.pattern(form.glyph, face, style.FontBold, form.dx, form.dy);
    const QRgb fore = toQColor(style.ForeColor).rgb();
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            if (!dotAt(dots, i, j))
                continue;
            // Dots off the strip are dropped, as a pixel set outside a picture is.
            const qint64 px = qint64(x) + 2 * (form.transposed ? j : i);
            const qint64 py = qint64(y) + 2 * (form.transposed ? i : j);
            if (px < 0 || py < 0 || px >= m_strip.width() || py >= m_strip.height())
                continue;
            reinterpret_cast<QRgb *>(m_strip.scanLine(int(py)))[px] = fore;
        }
    }
    ++m_stripRevision;
    update();
}

void ChimeiCtl_A::SetChimei(const QString &strText)
{
    m_pending.reset();
    clearStrip();
    m_chimei = strText;
    setAccessibleName(strText);
    update();
    // The empty text only blanks: a running scroll goes on moving the blank strip.
    if (strText.isEmpty())
        return;
    // A new name ends the running scroll. It is laid out, in the style it was given in, when the strip
    // is next painted or looked at: a board nobody sees (this model's) pays nothing per name, however
    // long the name.
    stopScroll();
    m_pending = m_p;
    // A scroll run starts with a Speed of at least 1, which the host saves: told now. Seven cells are
    // fourteen bytes, which any 28 UTF-16 units make; a shorter name is measured.
    const bool scrolls =
        strText.size() >= 28 || chimeiLayout(core::text::encodeCp932(strText).size(), m_p.Mode).scrolls();
    if (scrolls && m_p.Speed == 0)
        setSpeed(1);
}

void ChimeiCtl_A::layOutPending()
{
    if (!m_pending)
        return;
    const ChimeiProperties style = *m_pending;
    m_pending.reset();
    const QByteArray bytes = core::text::encodeCp932(m_chimei);
    const ChimeiLayout layout = chimeiLayout(bytes.size(), style.Mode);
    const int imageHeight = std::min(layout.stripHeight, kBandCells * kCellPixels);
    if (m_strip.height() != imageHeight) {
        m_strip = QImage(kStripWidth, imageHeight, QImage::Format_RGB32);
        m_strip.fill(toQColor(style.BackColor).rgb());
    }
    m_stripHeight = layout.stripHeight;
    m_bandTop = 0;
    moveStrip(0);
    if (layout.stripHeight > imageHeight) {
        m_bandBytes = bytes;
        m_bandStyle = style;
        m_bandTop = -1;
        showBandAt(0);
    } else {
        for (const ChimeiPiece &piece : chimeiPieces(m_chimei, layout))
            drawCell(kCellLeft, piece.top, piece.text, style);
    }
    if (layout.scrolls()) {
        m_position = 0;
        startPause();
    }
}

ChimeiCtl_A &ChimeiCtl_A::settled() const
{
    auto &self = const_cast<ChimeiCtl_A &>(*this);
    self.layOutPending();
    return self;
}

const QImage &ChimeiCtl_A::strip() const
{
    return settled().m_strip;
}

int ChimeiCtl_A::bandTop() const
{
    return settled().m_bandTop;
}

int ChimeiCtl_A::stripHeight() const
{
    return settled().m_stripHeight;
}

bool ChimeiCtl_A::isScrolling() const
{
    return settled().m_scroll != Scroll::Idle;
}

bool ChimeiCtl_A::isPausing() const
{
    return settled().m_scroll == Scroll::Pausing;
}

core::DegitLayout ChimeiCtl_A::saveLayout() const
{
    return saveChimeiLayout(m_p);
}

void ChimeiCtl_A::loadLayout(const core::DegitLayout &layout)
{
    layOutPending();
    m_p = loadChimeiLayout(layout);
    clearStrip();
    update();
}

int ChimeiCtl_A::stripTop() const
{
    return settled().m_shownTop;
}

QRect ChimeiCtl_A::windowInside() const
{
    const int border = m_p.Appearance == 0 ? 1 : 2;
    return rect().adjusted(border, border, -border, -border);
}

bool ChimeiCtl_A::scrollPass()
{
    layOutPending();
    if (m_scroll == Scroll::Idle)
        return false;
    if (m_scroll == Scroll::Pausing) {
        m_pauseTimer.stop();
        endPause();
    }
    m_position -= m_p.Speed / 200.0;
    moveStrip(m_position);
    // Once the name and a further window height have passed, start again from the top.
    if (float(m_position) + float(m_stripHeight) <= -float(height())) {
        m_position = 0;
        moveStrip(0);
        startPause();
    }
    followScroll();
    return true;
}

void ChimeiCtl_A::followScroll()
{
    if (m_bandBytes.isEmpty())
        return;
    const int shownFrom = -m_shownTop;
    if (shownFrom >= m_bandTop && shownFrom + height() <= m_bandTop + m_strip.height())
        return;
    showBandAt(std::max(0, shownFrom / kCellPixels * kCellPixels));
}

void ChimeiCtl_A::showBandAt(int top)
{
    if (top == m_bandTop)
        return;
    m_bandTop = top;
    m_strip.fill(toQColor(m_p.BackColor).rgb());
    ++m_stripRevision;
    // Every cell that reaches into the band, the one above it included.
    const qsizetype cells = (m_bandBytes.size() + 1) / 2;
    const qsizetype first = std::max<qsizetype>(1, top / kCellPixels);
    const qsizetype last = std::min<qsizetype>(cells, (qsizetype(top) + m_strip.height()) / kCellPixels + 1);
    for (qsizetype i = first; i <= last; ++i)
        drawCell(kCellLeft, int((i - 1) * kCellPixels - top), chimeiPiece(m_bandBytes, i), m_bandStyle);
    update();
}

void ChimeiCtl_A::paintEvent(QPaintEvent *)
{
    layOutPending();
    QPainter p(this);
    const QRect r = rect();
    const QPalette &pal = palette();
    // Edges are filled, not stroked, so that they cover whole logical pixels at any device pixel ratio.
    auto edge = [&p](QRect e, const QColor &topLeft, const QColor &bottomRight) {
        p.fillRect(QRect(e.left(), e.top(), e.width(), 1), topLeft);
        p.fillRect(QRect(e.left(), e.top(), 1, e.height()), topLeft);
        p.fillRect(QRect(e.left() + 1, e.bottom(), e.width() - 1, 1), bottomRight);
        p.fillRect(QRect(e.right(), e.top() + 1, 1, e.height() - 1), bottomRight);
    };
    if (m_p.Appearance == 0) {
        const QColor frame = pal.color(QPalette::Shadow);
        edge(r, frame, frame);
    } else {
        // A sunken client edge: shadow over highlight outside, dark shadow over light inside.
        edge(r, pal.color(QPalette::Dark), pal.color(QPalette::Light));
        edge(r.adjusted(1, 1, -1, -1), pal.color(QPalette::Shadow), pal.color(QPalette::Midlight));
    }
    const QRect inside = windowInside();
    p.fillRect(inside, toQColor(m_p.BackColor));
    p.setClipRect(inside);
    const qreal dpr = devicePixelRatioF();
    const QPointF stripAt = inside.topLeft() + QPointF(0, m_shownTop + m_bandTop);
    if (dpr == std::floor(dpr)) {
        p.drawImage(stripAt, m_strip); // every dot the same whole number of device pixels
        return;
    }
    p.drawImage(onDevicePixel(p, stripAt), deviceStrip(dpr));
}

const QImage &ChimeiCtl_A::deviceStrip(qreal dpr)
{
    // At a fractional ratio each dot is a square of round(ratio) device pixels at the device pixel
    // nearest to its place: scaled as a picture, every second dot of 150 % would be 1 pixel, the rest 2.
    if (m_deviceStripFor == m_stripRevision && m_deviceStrip.devicePixelRatio() == dpr)
        return m_deviceStrip;
    const QRgb back = toQColor(m_p.BackColor).rgb();
    const int side = std::max(1, int(std::round(dpr)));
    m_deviceStrip = QImage(int(std::ceil(m_strip.width() * dpr)) + side,
                           int(std::ceil(m_strip.height() * dpr)) + side, QImage::Format_RGB32);
    m_deviceStrip.fill(back);
    for (int y = 0; y < m_strip.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(m_strip.constScanLine(y));
        const int top = int(std::round(y * dpr));
        for (int x = 0; x < m_strip.width(); ++x) {
            if (row[x] == back)
                continue;
            const int left = int(std::round(x * dpr));
            for (int dy = 0; dy < side; ++dy)
                std::fill_n(reinterpret_cast<QRgb *>(m_deviceStrip.scanLine(top + dy)) + left, side, row[x]);
        }
    }
    m_deviceStrip.setDevicePixelRatio(dpr);
    m_deviceStripFor = m_stripRevision;
    return m_deviceStrip;
}

void ChimeiCtl_A::showEvent(QShowEvent *event)
{
    layOutPending();
    QWidget::showEvent(event);
    if (m_scroll == Scroll::Running)
        m_passTimer.start();
}

void ChimeiCtl_A::hideEvent(QHideEvent *event)
{
    // Nobody sees a hidden board move: its scroll rests until it is shown again.
    m_passTimer.stop();
    QWidget::hideEvent(event);
}

void ChimeiCtl_A::clearStrip()
{
    m_strip.fill(toQColor(m_p.BackColor).rgb());
    ++m_stripRevision;
    // Erased dots stay erased, also in the parts of a banded name not drawn yet.
    m_bandBytes.clear();
}

void ChimeiCtl_A::moveStrip(double top)
{
    const int shown = qRound(top);
    if (shown == m_shownTop)
        return;
    m_shownTop = shown;
    update();
}

void ChimeiCtl_A::startPause()
{
    m_scroll = Scroll::Pausing;
    m_passTimer.stop();
    // A negative wait would be an endless sleep; it counts as no pause.
    m_pauseTimer.start(std::max<std::int32_t>(0, m_p.ScrollStartWait));
}

void ChimeiCtl_A::endPause()
{
    m_scroll = Scroll::Running;
    if (isVisible())
        m_passTimer.start();
}

void ChimeiCtl_A::stopScroll()
{
    m_passTimer.stop();
    m_pauseTimer.stop();
    m_scroll = Scroll::Idle;
}

void ChimeiCtl_A::changed(const QString &key)
{
    Q_EMIT propertyChanged(key);
}

} // namespace controls
