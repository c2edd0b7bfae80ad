#pragma once

#include "controls/SevenSegmentPainter.h"
#include "core/digits/DegitLayout.h"
#include "core/digits/DegitProperties.h"
#include "core/digits/DigitValue.h"
#include "core/options/Options.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace platform {
class CompanionLibrary;
}

namespace controls {

// A row of seven-segment lamps as on a bus fare display: every position shows a dim "8", positions
// that carry a character show it lit over it, right-aligned. The face is a retained image redrawn only
// by the assignments that redraw; painting just shows it.
class M_Degit : public QWidget {
    Q_OBJECT

public:
    explicit M_Degit(platform::CompanionLibrary &library, QWidget *parent = nullptr);
    ~M_Degit() override;

    // The companion library's digit settings dialog; its three values are stored back unchecked
    // whatever the result, the face is redrawn, and the result (1 = accepted) returned as it came.
    std::int32_t ShowSetDlg();

    core::Colour BaseForeColor() const { return m_p.BaseForeColor; }
    void setBaseForeColor(core::Colour colour); // redraws
    core::Colour DegitForeColor() const { return m_p.DegitForeColor; }
    void setDegitForeColor(core::Colour colour); // redraws
    std::int16_t FillZero() const { return m_p.FillZero; }
    void setFillZero(std::int16_t fillZero); // at most Keta; no redraw
    std::int16_t ZeroMode() const { return m_p.ZeroMode; }
    void setZeroMode(std::int16_t zeroMode); // 4 or more becomes 0; no redraw
    std::int16_t Shift() const { return m_p.Shift; }
    void setShift(std::int16_t shift); // limited to 0 … Keta − 1; no redraw
    std::int16_t Keta() const { return m_p.Keta; }
    void setKeta(std::int16_t keta); // outside 1 … 15 becomes 4; resizes and redraws
    std::int16_t DegitSize() const { return m_p.DegitSize; }
    void setDegitSize(std::int16_t degitSize); // other than 1, 2, 3 becomes 0; resizes and redraws
    std::int16_t DegitStyle() const { return m_p.DegitStyle; }
    void setDegitStyle(std::int16_t degitStyle); // unchecked; redraws
    const core::DigitValue &Value() const { return m_p.Value; }
    void setValue(const core::DigitValue &value); // kept exactly as given; redraws

    // Lights every segment (true) or blanks the display (false), leaving the formatting as it was.
    void ResetDegit(bool nMode);

    bool UserSet() const { return m_p.UserSet; }
    void setUserSet(bool userSet); // stored only; tells the host whether a double click may configure

    // A stable handle of this field, usable as the owner of the library's dialogs.
    quintptr hwnd() const;

    core::Colour BackColor() const { return m_p.BackColor; }
    void setBackColor(core::Colour colour); // clears the face and redraws

    // Rendering switches fixed at creation by the platform.
    bool DegitBold() const { return m_degitBold; }
    int CharExtra() const { return m_charExtra; }

    // The saved layout: keys in order, defaults left out. Loading takes every value as it stands,
    // without checks, notification, resizing or drawing; the face is cleared to BackColor.
    core::DegitLayout saveLayout() const;
    void loadLayout(const core::DegitLayout &layout);

    const core::DegitProperties &properties() const { return m_p; }
    // The text lit by the last drawing ("" when nothing is lit); read by accessibility tools.
    QString litText() const;
    // Drawn `zoom` times its size (1 = as designed), every pixel rendered for the device, none scaled:
    // resizes itself and renders the face again. The host places it.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);

    // The retained face, at the ratio it was rendered for: the device pixel ratio times the zoom.
    const QImage &face() const { return m_face; }
    // Outer size of a field of `keta` positions in size class `degitSize`, in logical pixels.
    static QSize sizeFor(int keta, int degitSize);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A property was assigned through its setter (key as saved, e.g. "Keta"); the host keeps its layout.
    void propertyChanged(const QString &key);
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What the face last showed, kept so that it can be rendered again at another pixel ratio or size.
    struct Drawing {
        bool hasDigits = false;
        QString text;
        int keta = 0;
        core::Colour baseColour = 0, litColour = 0, backColour = 0;
        int degitStyle = 0, degitSize = 0;
        QSize size;
    };

    void DrawDegit();
    void clearFace();
    void renderFace();
    void drawGlyphs(const SevenSegmentPainter &glyphs);
    bool drawCachedCells(const SevenSegmentPainter &glyphs); // false when cells cannot be copied
    void resizeToClass();
    // The field's size as designed: its size without the zoom.
    QSize unzoomedSize() const;
    qreal faceRatio() const { return devicePixelRatioF() * m_zoom; }
    const SevenSegmentPainter &painterFor(int degitStyle, int degitSize, qreal dpr);
    void notify(const char16_t *key);

    platform::CompanionLibrary &m_library;
    core::DegitProperties m_p;
    bool m_degitBold = true;
    int m_charExtra = 0;
    qreal m_zoom = 1.0;
    Drawing m_drawing;
    QImage m_face;
    std::optional<SevenSegmentPainter> m_glyphs;
};

} // namespace controls
