/*
 * Draws a reference picture of a digit field glyph by glyph and requires the field's own face to
 * equal it. The test walks through styles, sizes, position counts, colours, extra widths, shifts
 * and values; after each setValue the reference is rebuilt from the field's current properties, so
 * both pictures describe the same state. The reference borrows its size and device pixel ratio
 * from the face under test, so the comparison is about content, not dimensions.
 */
#include "controls/M_Degit.h"
#include "controls/SevenSegmentPainter.h"
#include "core/digits/DigitFormat.h"
#include "support/QtApplication.h"
#include "support/SilentCompanionLibrary.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

// The face is built from rendered cells shared between fields; it must match, pixel for pixel, the
// face drawn glyph by glyph in place.
namespace {

// Red sits in the lowest byte: 0x0072D2F8 becomes red 248, green 210, blue 114.
QColor colourOf(core::Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Every glyph painted where it stands: the unlit row from the left, the lit text from the right.
QImage drawnInPlace(const controls::M_Degit &field)
{
    const core::DegitProperties &p = field.properties();
    const QImage &face = field.face();
    QImage out(face.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(face.devicePixelRatio());
    out.fill(colourOf(p.BackColor));
    const controls::SevenSegmentPainter glyphs(controls::SevenSegmentPainter::styleOf(p.DegitStyle),
                                               core::degitCell(p.DegitSize), field.DegitBold(),
                                               field.CharExtra(), face.devicePixelRatio());
    // The text is formatted from the properties as they are now, so call this right after a
    // redrawing assignment such as setValue; a shift set since then would show here but not in the
    // face.
    const QString text = core::formatDigits(p.Value, p.format());
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(field.rect());
    const int w = glyphs.cell().width, faceWidth = field.width();
    // Stops at Keta positions, or one past the whole cells that fit: four 13-wide cells in a
    // 57-wide field give min(4, 5) = 4.
    for (int i = 0; i < std::min<int>(p.Keta, faceWidth / w + 1); ++i)
        glyphs.drawGlyph(painter, QPointF(i * w, 0), core::kAllSegments, colourOf(p.BaseForeColor));
    // Negative when the text is wider than the field. Five characters in one 13-wide cell start at
    // -52, and the condition in the loop then lets through just the last one, at x 0.
    const int x0 = faceWidth - int(text.size()) * w;
    for (qsizetype j = 0; j < text.size(); ++j) {
        const int x = x0 + int(j) * w;
        if (x + w > 0 && x < faceWidth)
            glyphs.drawGlyph(painter, QPointF(x, 0), core::segmentsOf(text[j]), colourOf(p.DegitForeColor));
    }
    return out;
}

TEST(M_DegitFace, CellsMatchGlyphsDrawnInPlace)
{
    support::qtApplication();
    support::SilentCompanionLibrary library;
    const core::DigitValue values[] = {std::int32_t(0),       std::int32_t(7),        std::int32_t(1230),
                                       std::int32_t(-45),     std::int32_t(98765),    QStringLiteral("8888"),
                                       QStringLiteral(" -1"), QStringLiteral("12 3"), QString()};
    struct Colours {
        core::Colour back, unlit, lit;
    };
    const Colours schemes[] = {{0x00808080, 0x00969696, 0x0072D2F8}, {0x00000000, 0x00202020, 0x000000FF}};
    for (int style : {0, 1, 2}) {
        for (int size : {0, 1, 2, 3}) {
            for (int keta : {1, 4, 7}) {
                for (const Colours &c : schemes) {
                    // One field sized by its class, one stretched to a width that is no whole number of
                    // cells (drawn glyph by glyph), and one wider than its positions.
                    for (int extra : {0, 5, 2 * core::degitCell(size).width}) {
                        controls::M_Degit field(library);
                        field.setKeta(std::int16_t(keta));
                        field.setDegitSize(std::int16_t(size));
                        field.setDegitStyle(std::int16_t(style));
                        // Comes after setKeta and setDegitSize, which resize the field themselves
                        // and would undo the extra width.
                        field.resize(field.width() + extra, field.height());
                        field.setBackColor(c.back);
                        field.setBaseForeColor(c.unlit);
                        field.setDegitForeColor(c.lit);
                        for (int shift : {0, 1}) {
                            field.setShift(std::int16_t(shift));
                            for (const core::DigitValue &v : values) {
                                field.setValue(v);
                                ASSERT_EQ(field.face(), drawnInPlace(field))
                                    << "style " << style << " size " << size << " keta " << keta << " extra "
                                    << extra << " shift " << shift << " text \""
                                    << qPrintable(core::formatDigits(v, field.properties().format())) << '"';
                            }
                        }
                    }
                }
            }
        }
    }
}

} // namespace
