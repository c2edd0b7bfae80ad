#pragma once

#include "core/operator/Operator.h"
#include "core/options/Options.h"

#include <QRegion>
#include <QString>

#include <array>

class QLabel;
class QWidget;

namespace control_panel {

class CaptionFrame;
class CommandButton;
class DigitList;

// The two route entry frames at one place, one in front of the other: Frame1(0), the digit lists,
// and Frame1(1), the keypad with its read-outs. Each frame's リセット sets the route from its entry;
// a double click on the frame in front sends it behind.
class KeypadEntry {
public:
    // Builds both frames on `window`, the list frame behind.
    KeypadEntry(QWidget &window, core::Operator &operatorInterface, core::SoundPlayer &sound,
                const core::Options &options);

    // The route text and section text of an entry frame: 0 = digit lists, 1 = keypad.
    QString routeEntry(int index) const;
    QString sectionEntry(int index) const;

    // BackFrameIndex: the frame behind. Setting the index alone leaves the frames as they stand.
    int backFrameIndex() const { return m_backFrameIndex; }
    void setBackFrameIndex(int index) { m_backFrameIndex = index; }
    // Sends frame `index` behind and shows the other one.
    void putBehind(int index);

    // Both frames rest while the display is cleared.
    void setEnabled(bool enabled);
    // Gives the keypad's keys their rounded shape (once the window is loaded).
    void shapeKeys();

    // The rounded shape of a keypad key: (2,2) to (28,25) with 2-px corner ellipses.
    static QRegion keypadShape();

private:
    void buildListFrame();
    void buildKeypadFrame();
    void setRoute(int index);
    void pressKey(int k);

    QWidget &m_window;
    core::Operator &m_operator;
    core::SoundPlayer &m_sound;
    const core::Options &m_options;
    bool m_keyToRoute = false; // KeyToRoute: digit keys go to the route read-out
    int m_backFrameIndex = 0;

    std::array<CaptionFrame *, 2> m_frames{}; // 0: digit lists, 1: keypad
    std::array<DigitList *, 5> m_routeDigits{};
    std::array<DigitList *, 3> m_sectionDigits{};
    std::array<CommandButton *, 12> m_keys{}; // 0–9, then 系統 and 区間
    QLabel *m_routeReadOut = nullptr;
    QLabel *m_sectionReadOut = nullptr;
};

} // namespace control_panel
