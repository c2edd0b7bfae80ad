#pragma once

#include <QString>

#include <array>
#include <compare>
#include <optional>
#include <string_view>

// What a controller did, in the words of the mapping file. A controller that SDL knows as a game
// pad speaks in the standard pad's buttons and axes; any other (a button box, a joystick, a pedal)
// in its raw numbered buttons, axes and hats.
namespace remote {

struct ControllerInput {
    enum class Kind { PadButton, PadAxis, Button, Axis, Hat };
    // An axis is pressed towards one end; a hat in one of these directions.
    enum Direction : int { Negative = -1, None = 0, Positive = 1, Up = 1, Right = 2, Down = 4, Left = 8 };

    Kind kind = Kind::Button;
    int index = 0;
    int direction = None;

    auto operator<=>(const ControllerInput &) const = default;

    // The standard pad's names, in the order of SDL's game-controller buttons and axes.
    static constexpr std::array<std::string_view, 21> kPadButtons = {"a",
                                                                     "b",
                                                                     "x",
                                                                     "y",
                                                                     "back",
                                                                     "guide",
                                                                     "start",
                                                                     "leftstick",
                                                                     "rightstick",
                                                                     "leftshoulder",
                                                                     "rightshoulder",
                                                                     "dpup",
                                                                     "dpdown",
                                                                     "dpleft",
                                                                     "dpright",
                                                                     "misc1",
                                                                     "paddle1",
                                                                     "paddle2",
                                                                     "paddle3",
                                                                     "paddle4",
                                                                     "touchpad"};
    static constexpr std::array<std::string_view, 6> kPadAxes = {"leftx",  "lefty",       "rightx",
                                                                 "righty", "lefttrigger", "righttrigger"};
    static constexpr int kMaxIndex = 255;

    // "a", "leftx-", "lefttrigger" in a pad's words; "button 3", "axis 1+", "hat 0 up" in a raw
    // controller's. Empty when the text names nothing of that kind of controller.
    static std::optional<ControllerInput> parse(const QString &text, bool pad);
    QString name() const;
    bool isPad() const { return kind == Kind::PadButton || kind == Kind::PadAxis; }
};

} // namespace remote
