/*
 * Turns assigned properties into a picture of lit and unlit digits and shows it on screen. Setters
 * store into m_p and announce the key; those that redraw then call DrawDegit, which freezes the
 * formatted text, colours and size in m_drawing. renderFace works from that snapshot into m_face,
 * by copying cells from a cache shared between fields or by drawing glyphs in place, and
 * paintEvent only puts m_face on the widget. A property changed without a redraw therefore stays
 * off the face, even when a new zoom or pixel ratio renders it again. Any resize has to come
 * before DrawDegit, which reads the widget's current size.
 */
#include "controls/M_Degit.h"

#include "controls/DeviceGrid.h"
#include "core/digits/DigitFormat.h"
#include "platform/BgrColour.h"
#include "platform/CompanionLibrary.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QOperatingSystemVersion>
#include <QPainter>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace controls {

namespace {

using platform::toQColor;

core::RenderingSwitches platformSwitches()
{
    // Qt runs on no Windows 9x system, so only a major version 4 of Windows could ask for the legacy look.
    const auto os = QOperatingSystemVersion::current();
    const bool windows = os.type() == QOperatingSystemVersion::Windows;
    return core::renderingSwitches(false, windows ? os.majorVersion() : 0);
}

// Screen readers and the black-box tests read a field by its designed name and the text it lights.
class DegitAccessible : public QAccessibleWidget {
public:
    explicit DegitAccessible(M_Degit *field) : QAccessibleWidget(field, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // The lit text serves as the accessible name and the object name as the description, which
        // is why a change of text is announced as NameChanged.
        const auto *field = static_cast<const M_Degit *>(widget());
        switch (t) {
        case QAccessible::Name:
            return field->litText();
        case QAccessible::Description:
            return field->objectName();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    if (auto *field = qobject_cast<M_Degit *>(object))
        return new DegitAccessible(field);
    // Null tells Qt that this factory does not handle the object, so other widgets keep their
    // usual interface.
    return nullptr;
}

} // namespace

M_Degit::M_Degit(platform::CompanionLibrary &library, QWidget *parent) : QWidget(parent), m_library(library)
{
    // A static initialiser runs once per process, so the factory is installed by the first field
    // and not again by later ones.
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(factoryInstalled);

    // Both switches must be set before the first digit is drawn: painterFor does not compare them
    // when it decides whether its painter still fits.
    const core::RenderingSwitches switches = platformSwitches();
    m_degitBold = switches.degitBold;
    m_charExtra = switches.charExtra;
    // Qt does not erase the widget before a paint, so the background has to come from the face
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeFor(m_p.Keta, m_p.DegitSize));
    // A new field shows its face in BackColor and nothing else until the first redrawing assignment.
    clearFace();
}

M_Degit::~M_Degit() = default;

QSize M_Degit::sizeFor(int keta, int degitSize)
{
    const core::DegitCell cell = core::degitCell(degitSize);
    // A loaded layout can carry a negative Keta, which gives width 0 here.
    return {std::max(0, keta) * cell.width, cell.height};
}

QSize M_Degit::sizeHint() const
{
    return sizeFor(m_p.Keta, m_p.DegitSize);
}

quintptr M_Degit::hwnd() const
{
    // The handle is the object's own address, so it is valid only while the field exists.
    return reinterpret_cast<quintptr>(this);
}

void M_Degit::notify(const char16_t *key)
{
    Q_EMIT propertyChanged(QString::fromUtf16(key));
}

std::int32_t M_Degit::ShowSetDlg()
{
    std::int16_t zeroMode = m_p.ZeroMode;
    std::int16_t shift = m_p.Shift;
    std::int16_t fillZero = m_p.FillZero;
    const std::int32_t result = m_library.Call_dlg100(this, m_p.Keta, zeroMode, shift, fillZero);
    // Stored directly and not through the setters, so no propertyChanged is emitted and the
    // setters' limits do not apply.
    m_p.Shift = shift;
    m_p.FillZero = fillZero;
    m_p.ZeroMode = zeroMode;
    DrawDegit();
    return result;
}

void M_Degit::setBaseForeColor(core::Colour colour)
{
    m_p.BaseForeColor = colour;
    notify(u"BaseForeColor");
    DrawDegit();
}

void M_Degit::setDegitForeColor(core::Colour colour)
{
    m_p.DegitForeColor = colour;
    notify(u"DegitForeColor");
    DrawDegit();
}

void M_Degit::setFillZero(std::int16_t fillZero)
{
    m_p.FillZero = fillZero;
    // Announced before the limit is applied: with Keta 4 and 9 assigned, a directly connected slot
    // reads 9, and afterwards the property holds 4. setZeroMode, setShift, setKeta and
    // setDegitSize use the same order.
    notify(u"FillZero");
    m_p.FillZero = std::min(m_p.FillZero, m_p.Keta);
}

void M_Degit::setZeroMode(std::int16_t zeroMode)
{
    m_p.ZeroMode = zeroMode;
    notify(u"ZeroMode");
    if (m_p.ZeroMode >= 4)
        m_p.ZeroMode = 0;
}

void M_Degit::setShift(std::int16_t shift)
{
    m_p.Shift = shift;
    notify(u"Shift");
    // With Keta 4, a shift of 9 becomes 3 and a shift of -2 becomes 0. The template argument is
    // needed because Keta - 1 is an int.
    m_p.Shift = std::max<std::int16_t>(0, std::min<std::int16_t>(m_p.Shift, m_p.Keta - 1));
}

void M_Degit::setKeta(std::int16_t keta)
{
    m_p.Keta = keta;
    notify(u"Keta");
    if (m_p.Keta < 1 || m_p.Keta > 15)
        m_p.Keta = 4;
    // The resize comes first because DrawDegit records the widget's size, and the digits are
    // aligned to the right edge of that size.
    resizeToClass();
    DrawDegit();
}

void M_Degit::setDegitSize(std::int16_t degitSize)
{
    m_p.DegitSize = degitSize;
    notify(u"DegitSize");
    if (m_p.DegitSize < 1 || m_p.DegitSize > 3)
        m_p.DegitSize = 0;
    resizeToClass();
    DrawDegit();
}

void M_Degit::setDegitStyle(std::int16_t degitStyle)
{
    m_p.DegitStyle = degitStyle;
    notify(u"DegitStyle");
    DrawDegit();
}

void M_Degit::setValue(const core::DigitValue &value)
{
    m_p.Value = value;
    notify(u"Value");
    DrawDegit();
}

// Formatting is neutralised so that the eights or the blank reach the face unaltered. Of the
// setters used only setValue redraws, so restoring the formatting afterwards leaves the test
// picture standing until the next redraw. The field's previous Value is not restored.
void M_Degit::ResetDegit(bool nMode)
{
    const std::int16_t shift = m_p.Shift, zeroMode = m_p.ZeroMode, fillZero = m_p.FillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? QString(std::max<int>(0, m_p.Keta), u'8') : QString());
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void M_Degit::setUserSet(bool userSet)
{
    m_p.UserSet = userSet;
    notify(u"UserSet");
}

void M_Degit::setBackColor(core::Colour colour)
{
    m_p.BackColor = colour;
    notify(u"BackColor");
    DrawDegit();
}

core::DegitLayout M_Degit::saveLayout() const
{
    return core::saveDegitLayout(m_p);
}

void M_Degit::loadLayout(const core::DegitLayout &layout)
{
    m_p = core::loadDegitLayout(layout);
    // The widget keeps its size, and the loaded value appears only when something calls DrawDegit.
    clearFace();
}

QString M_Degit::litText() const
{
    // Text made only of blanks counts as nothing lit; otherwise the text is returned with its
    // padding.
    if (!m_drawing.hasDigits || m_drawing.text.trimmed().isEmpty())
        return {};
    return m_drawing.text;
}

void M_Degit::resizeToClass()
{
    const QSize size = sizeFor(m_p.Keta, m_p.DegitSize);
    resize(int(std::ceil(size.width() * m_zoom)), int(std::ceil(size.height() * m_zoom)));
}

QSize M_Degit::unzoomedSize() const
{
    // The zoomed size is rounded up, so rounding down undoes it for any zoom of 1 or more.
    constexpr qreal kSlack = 1e-9;
    // Width 13 at zoom 1.25 is 16.25, rounded up to 17; 17 / 1.25 is 13.6, rounded down to 13
    // again. The slack keeps a quotient that lands a hair below a whole number from losing a
    // pixel.
    return {int(std::floor(width() / m_zoom + kSlack)), int(std::floor(height() / m_zoom + kSlack))};
}

void M_Degit::setZoom(qreal zoom)
{
    // Read before m_zoom changes, because the current width still belongs to the old zoom.
    const QSize designed = unzoomedSize();
    m_zoom = std::max<qreal>(1.0, zoom);
    m_drawing.size = designed;
    resize(int(std::ceil(designed.width() * m_zoom)), int(std::ceil(designed.height() * m_zoom)));
    // Needed besides the resize: an unchanged size sends no resize event, and a hidden widget gets
    // its event only when shown.
    renderFace();
}

void M_Degit::DrawDegit()
{
    // Taken before m_drawing is replaced, since litText reads from it.
    const QString before = litText();
    m_drawing = {true,
                 core::formatDigits(m_p.Value, m_p.format()),
                 m_p.Keta,
                 m_p.BaseForeColor,
                 m_p.DegitForeColor,
                 m_p.BackColor,
                 m_p.DegitStyle,
                 m_p.DegitSize,
                 unzoomedSize()};
    renderFace();
    if (QAccessible::isActive() && litText() != before) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void M_Degit::clearFace()
{
    const bool hadText = !litText().isEmpty();
    // Resetting hasDigits makes renderFace stop after the background, so the text is now empty and
    // hadText alone decides whether the name changed.
    m_drawing = {};
    m_drawing.backColour = m_p.BackColor;
    m_drawing.size = unzoomedSize();
    renderFace();
    if (QAccessible::isActive() && hadText) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

const SevenSegmentPainter &M_Degit::painterFor(int degitStyle, int degitSize, qreal dpr)
{
    const auto style = SevenSegmentPainter::styleOf(degitStyle);
    const core::DegitCell cell = core::degitCell(degitSize);
    // One painter is kept and rebuilt when style, cell or ratio differs. The returned reference
    // lasts until the next rebuild.
    if (!m_glyphs || m_glyphs->style() != style || m_glyphs->cell().width != cell.width ||
        m_glyphs->cell().height != cell.height || m_glyphs->devicePixelRatio() != dpr)
        m_glyphs.emplace(style, cell, m_degitBold, m_charExtra, dpr);
    return *m_glyphs;
}

namespace {

// A rendered cell: the background, the unlit glyph when the position has one, the lit segments over
// it. Shared by every field; a field's face is its cells side by side.
struct CellKey {
    // Whatever affects a cell's pixels must be part of the key, or one field would be given a cell
    // rendered for another. The ratio can be an int because only whole ratios are cached.
    int style, width, height, dpr, charExtra;
    bool bold, unlit;
    std::uint8_t lit;
    core::Colour base, litColour, back;
    friend bool operator==(const CellKey &, const CellKey &) = default;
    friend size_t qHash(const CellKey &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.style, k.width, k.height, k.dpr, k.charExtra, k.bold, k.unlit, k.lit,
                          k.base, k.litColour, k.back);
    }
};

QHash<CellKey, QImage> &cellCache()
{
    // Nothing locks the cache; it relies on widgets being used on the GUI thread alone.
    static QHash<CellKey, QImage> cache;
    return cache;
}

constexpr qsizetype kCellCacheLimit = 2048; // a few colour schemes of every glyph of every style

} // namespace

void M_Degit::renderFace()
{
    // Drawn for the pixels the zoomed field covers on the device, in the field's designed coordinates.
    const qreal dpr = faceRatio();
    const QSize logical = unzoomedSize();
    // At least one pixel each way, so the image is never null even for a field of width 0.
    const QSize pixels(std::max(1, int(std::ceil(logical.width() * dpr))),
                       std::max(1, int(std::ceil(logical.height() * dpr))));
    if (m_face.size() != pixels || m_face.devicePixelRatio() != dpr) {
        m_face = QImage(pixels, QImage::Format_RGB32);
        m_face.setDevicePixelRatio(dpr);
    }
    m_face.fill(toQColor(m_drawing.backColour));
    if (m_drawing.hasDigits && m_drawing.keta > 0) {
        const SevenSegmentPainter &glyphs = painterFor(m_drawing.degitStyle, m_drawing.degitSize, dpr);
        // A refusal comes before anything is copied, so drawGlyphs starts on the plain background.
        if (!drawCachedCells(glyphs))
            drawGlyphs(glyphs);
    }
    update();
}

void M_Degit::drawGlyphs(const SevenSegmentPainter &glyphs)
{
    QPainter painter(&m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const int cellWidth = glyphs.cell().width;
    const int faceWidth = m_drawing.size.width();
    painter.setClipRect(QRect(QPoint(0, 0), m_drawing.size));

    // The unlit row from the left edge, then the lit text from the right edge over it.
    const int unlit = std::min<int>(m_drawing.keta, faceWidth / cellWidth + 1);
    const QColor base = toQColor(m_drawing.baseColour);
    for (int i = 0; i < unlit; ++i)
        glyphs.drawGlyph(painter, QPointF(i * cellWidth, 0), core::kAllSegments, base);

    const QColor lit = toQColor(m_drawing.litColour);
    // Three characters of width 13 on a face of 52 start at 13. Text wider than the face gives a
    // negative start, and the loop skips characters wholly outside.
    const int x0 = faceWidth - int(m_drawing.text.size()) * cellWidth;
    for (qsizetype j = 0; j < m_drawing.text.size(); ++j) {
        const int x = x0 + int(j) * cellWidth;
        if (x + cellWidth > 0 && x < faceWidth)
            glyphs.drawGlyph(painter, QPointF(x, 0), core::segmentsOf(m_drawing.text[j]), lit);
    }
}

bool M_Degit::drawCachedCells(const SevenSegmentPainter &glyphs)
{
    // Glyphs stay inside their cells, so when the cells fall on whole device pixels and the lit text
    // lines up with the unlit row, copying rendered cells gives the same pixels as drawing them in place.
    const qreal dprF = m_face.devicePixelRatio();
    const int dpr = int(dprF);
    const int cellWidth = glyphs.cell().width, cellHeight = glyphs.cell().height;
    const int faceWidth = m_drawing.size.width();
    // A ratio of 1.5 truncates to 1 and is refused here, as is a face that does not hold a whole
    // number of cells.
    if (dpr < 1 || dpr != dprF || faceWidth % cellWidth != 0)
        return false;

    const int positions = faceWidth / cellWidth;
    const int unlit = std::min<int>(m_drawing.keta, positions);
    // Negative when the text is longer than the row: 6 characters on 4 positions give -2, so
    // position 0 shows character 2 and the leading ones drop out, as in drawGlyphs.
    const int first = positions - int(m_drawing.text.size()); // the position of the text's first character
    const QColor base = toQColor(m_drawing.baseColour), lit = toQColor(m_drawing.litColour);
    // The image follows the widget's size while m_drawing.size dates from the last drawing, so
    // both bound the copy and keep the row writes inside the image.
    const QRect clip = QRect(0, 0, faceWidth * dpr, m_drawing.size.height() * dpr).intersected(m_face.rect());
    QHash<CellKey, QImage> &cache = cellCache();
    for (int p = 0; p < positions; ++p) {
        const std::uint8_t segments =
            p >= first ? core::segmentsOf(m_drawing.text[p - first]) : std::uint8_t(0);
        // No unlit glyph and nothing lit: the background already filled in is the finished cell.
        if (p >= unlit && segments == 0)
            continue;
        const CellKey key{int(glyphs.style()),  cellWidth,           cellHeight,          dpr,
                          m_charExtra,          m_degitBold,         p < unlit,           segments,
                          m_drawing.baseColour, m_drawing.litColour, m_drawing.backColour};
        auto it = cache.constFind(key);
        if (it == cache.cend()) {
            // The whole cache is dropped at the limit, before the insert, so the iterator used
            // below comes from the new entry.
            if (cache.size() >= kCellCacheLimit)
                cache.clear();
            // Same format as m_face, so rows can be copied byte for byte.
            QImage cell(cellWidth * dpr, cellHeight * dpr, QImage::Format_RGB32);
            cell.setDevicePixelRatio(dpr);
            cell.fill(toQColor(m_drawing.backColour));
            QPainter painter(&cell);
            painter.setRenderHint(QPainter::Antialiasing);
            if (key.unlit)
                glyphs.drawGlyph(painter, QPointF(0, 0), core::kAllSegments, base);
            glyphs.drawGlyph(painter, QPointF(0, 0), segments, lit);
            painter.end();
            it = cache.insert(key, cell);
        }
        // At ratio 2, position 2 of cells 13 wide starts at pixel 52 and copies 26 pixels, 104
        // bytes, per row. Clipping cuts only the right and bottom, so each copy starts at the
        // cell's own first pixel.
        const QRect target =
            QRect(p * cellWidth * dpr, 0, cellWidth * dpr, cellHeight * dpr).intersected(clip);
        const size_t bytes = size_t(target.width()) * sizeof(QRgb);
        // bottom() is the last row itself, hence <=; an empty target has its bottom above its top
        // and copies nothing.
        for (int y = target.top(); y <= target.bottom(); ++y)
            std::memcpy(reinterpret_cast<QRgb *>(m_face.scanLine(y)) + target.left(), it->constScanLine(y),
                        bytes);
    }
    return true;
}

void M_Degit::paintEvent(QPaintEvent *)
{
    // Only a change of screen (pixel ratio) renders again; otherwise the retained face is shown as is.
    if (m_face.devicePixelRatio() != faceRatio())
        renderFace();
    QPainter painter(this);
    // From a whole device pixel of the window, so the face's pixels land on pixels unscaled.
    const QSizeF shown = QSizeF(m_face.size()) / devicePixelRatioF();
    painter.drawImage(QRectF(onDevicePixel(painter, QPointF(0, 0)), shown), m_face);
}

void M_Degit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const qreal dpr = m_face.devicePixelRatio();
    // Catches resizes from outside the setters. The background follows the new size, while the
    // digits stay laid out for the size recorded in m_drawing until the next DrawDegit or setZoom.
    const QSize designed = unzoomedSize();
    if (m_face.size() !=
        QSize(int(std::ceil(designed.width() * dpr)), int(std::ceil(designed.height() * dpr))))
        renderFace();
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // UserSet is not consulted here; the signal goes out either way and the receiver decides.
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace controls
