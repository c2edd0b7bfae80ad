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
};

inline constexpr std::array<std::string_view, 15> kControllerActionNames = {
    "step",          "back",          "reset",          "announce next",     "announce previous",
    "announce stop", "late-night on", "late-night off", "late-night toggle", "clear on",
    "clear off",     "clear toggle",  "backlight off",  "backlight on1",     "backlight on2"};

inline QString actionName(ControllerAction action)
{
    const std::string_view name = kControllerActionNames[std::size_t(action)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Words are compared as written, single spaces between them.
inline std::optional<ControllerAction> actionNamed(const QString &name)
{
    for (std::size_t at = 0; at < kControllerActionNames.size(); ++at) {
        if (name == actionName(ControllerAction(at)))
            return ControllerAction(at);
    }
    return std::nullopt;
}

} // namespace remote
