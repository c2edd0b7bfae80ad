#pragma once

#include "controls/DotMatrixRasterizer.h"
#include "core/dotmatrix/ChimeiProperties.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace controls {

// The vertical dot-matrix stop-name board: a column of 16 × 16-dot characters on a 2-px pitch.
// Up to six cells stand still; a longer name scrolls upwards, driven by a timer, until the next name.
// The widget is the window (`Picture2`); the strip of dots (`Picture1`) is a retained image that
// moves inside it.
class ChimeiCtl_A : public QWidget {
    Q_OBJECT

public:
    explicit ChimeiCtl_A(QWidget *parent = nullptr);
    ~ChimeiCtl_A() override;

    core::Colour BackColor() const { return m_p.BackColor; }
    void setBackColor(core::Colour colour); // strip and window; erases the dots
    core::Colour ForeColor() const { return m_p.ForeColor; }
    void setForeColor(core::Colour colour); // for dots drawn from now on

    void Refresh(); // repaints at once

    std::int16_t Speed() const { return m_p.Speed; }
    void setSpeed(std::int16_t speed); // 1/200 px per pass; a running scroll takes it at its next pass
    std::int32_t ScrollStartWait() const { return m_p.ScrollStartWait; }
    void setScrollStartWait(std::int32_t ms); // taken at the next pause

    // One cell with its top-left at (x, y) of the strip, from a piece of at most two CP932 bytes.
    void DrawDot16(std::int32_t x, std::int32_t y, const QString &strText);

    // Shows a stop name and returns at once; the empty text blanks the strip but leaves a running
    // scroll going. A name of seven or more cells scrolls after a pause of ScrollStartWait ms; any
    // new name replaces the running scroll. While the board is hidden its scroll rests, and a name
    // is laid out only when the strip is painted or looked at.
    void SetChimei(const QString &strText);

    std::int16_t Mode() const { return m_p.Mode; }
    void setMode(std::int16_t mode); // 2 = close pair; used by the next SetChimei
    std::int16_t Appearance() const { return m_p.Appearance; }
    void setAppearance(std::int16_t appearance); // 0 flat 35 × 185, else sunken 37 × 195; erases
    std::int16_t FontMode() const { return m_p.FontMode; }
    void setFontMode(std::int16_t fontMode); // used by the next cells drawn
    bool FontBold() const { return m_p.FontBold; }
    void setFontBold(bool bold); // used by the next cells drawn

    // The saved layout: keys in order, defaults left out. Loading applies the colours and the
    // border style (no resizing), stores the rest, and neither notifies nor draws dots.
    core::DegitLayout saveLayout() const;
    void loadLayout(const core::DegitLayout &layout);

    // What the board shows and how far it has scrolled, for the host, accessibility and tests.
    const QString &chimei() const { return m_chimei; }
    const core::dotmatrix::ChimeiProperties &properties() const { return m_p; }
    // One pixel per strip pixel, no scaling. A name of more than kBandCells cells is not drawn
    // whole: the image then holds the band of the strip from bandTop() on, redrawn as the name
    // scrolls through it, so a name thousands of characters long costs no more than a short one.
    const QImage &strip() const;
    int bandTop() const;
    int stripHeight() const; // the whole strip's, drawn or not
    int stripTop() const;    // pixels, 0 or negative while scrolling
    static constexpr int kBandCells = 64;
    bool isScrolling() const;
    bool isPausing() const;
    QRect windowInside() const; // the part of the widget the strip shows through

    // One pass of the scroll (the pass timer's tick): moves the strip up by Speed/200 px and, once the
    // name and a further window height have passed, puts it back at the top and pauses. A pending
    // pause is cut short. Returns false when no scroll is running.
    bool scrollPass();
    // Milliseconds between passes (1 unless changed); benchmarks pace it to a display frame.
    void setPassInterval(int ms) { m_passTimer.setInterval(ms); }
    int passInterval() const { return m_passTimer.interval(); }

    QSize sizeHint() const override { return size(); }

Q_SIGNALS:
    // A property was assigned through its setter (key as saved, e.g. "Speed"); the host keeps its layout.
    void propertyChanged(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Scroll { Idle, Pausing, Running };

    void clearStrip();
    // Draws the name SetChimei was given and starts its scroll.
    void layOutPending();
    // This, with the pending name laid out: what the accessors read.
    ChimeiCtl_A &settled() const;
    void drawCell(std::int32_t x, std::int32_t y, const QString &piece,
                  const core::dotmatrix::ChimeiProperties &style);
    // Banded names: draws the band starting at `top` (a cell's top) when the window leaves the band.
    void showBandAt(int top);
    void followScroll();
    const QImage &deviceStrip(qreal dpr);
    void moveStrip(double top);
    void startPause();
    void endPause();
    void stopScroll();
    void changed(const QString &key);

    core::dotmatrix::ChimeiProperties m_p;

    QString m_chimei;
    std::optional<core::dotmatrix::ChimeiProperties> m_pending; // the style of a name not laid out yet
    QImage m_strip;
    int m_stripHeight = 0;
    // A banded name: its CP932 bytes, the style it was drawn in and where its band starts.
    QByteArray m_bandBytes;
    core::dotmatrix::ChimeiProperties m_bandStyle;
    int m_bandTop = 0;
    int m_stripRevision = 0;   // counts changes of the strip's dots
    QImage m_deviceStrip;      // the strip in device pixels at a fractional pixel ratio
    int m_deviceStripFor = -1; // the revision it shows
    double m_position = 0;     // p of the scroll, in pixels
    int m_shownTop = 0;        // the strip's top as painted
    Scroll m_scroll = Scroll::Idle;
    QTimer m_passTimer;
    QTimer m_pauseTimer;
    DotMatrixRasterizer m_rasterizer;
};

} // namespace controls
