#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

// The operator's actions a controller's button can stand for, named as k27-ctl names them.
namespace remote {

enum class ControllerAction {
    Step,
    Back,
    Reset,
    SetRoute,
    AnnounceNext,
    AnnouncePrevious,
    AnnounceStop,
    LateNightOn,
    LateNightOff,
    LateNightToggle,
    ClearOn,
    ClearOff,
    ClearToggle,
    BacklightOff,
    BacklightOn1,
    BacklightOn2,
    ScrollSpeed,
    ScrollPause,
};

inline constexpr std::array<std::string_view, 18> kControllerActionNames = {
    "step",           "back",
    "reset",          "route",
    "announce next",  "announce previous",
    "announce stop",  "late-night on",
    "late-night off", "late-night toggle",
    "clear on",       "clear off",
    "clear toggle",   "backlight off",
    "backlight on1",  "backlight on2",
    "scroll speed",   "scroll pause"};

// An action with the values it carries: a route setting its route and section as the keypad would
// have them ("route 12", "route 00012 section 3"), a scroll setting its value ("scroll speed 200").
struct ControllerCommand {
    ControllerCommand(ControllerAction action = ControllerAction::Step, QString route = {},
                      QString section = {}, int value = 0)
        : action(action), route(std::move(route)), section(std::move(section)), value(value)
    {
    }

    ControllerAction action;
    QString route;   // 1 … 5 digits
    QString section; // 0 … 3 digits
    int value = 0;   // the scroll speed (1 … 2000) or pause (0 … 3000)

    bool operator==(const ControllerCommand &) const = default;

    // Words as written, single spaces between them; empty when the text names no action.
    static std::optional<ControllerCommand> parse(const QString &text);
    QString name() const;
};

} // namespace remote
