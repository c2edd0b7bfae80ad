#pragma once

#include <QString>

namespace core {

// A failure while loading or saving, with an error number and a description for the message box.
struct SettingsError {
    int code = 0;
    QString description;
    friend bool operator==(const SettingsError &, const SettingsError &) = default;
};

namespace settings_errors {
inline constexpr int kBadArgument = 5;
inline constexpr int kTooLarge = 7;
inline constexpr int kDiskIo = 57;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kFileAccess = 75;
inline constexpr int kInvalidProperty = 380;
} // namespace settings_errors

// The error of that number, with its description.
SettingsError settingsError(int code);

} // namespace core
