#pragma once

#include <QImage>
#include <QString>

// Panel pictures for the backlight modes: the user files and the message of a failed switch.
namespace panel {

// Error numbers the backlight switch reports, by the groups of its message.
namespace backlight_error {
constexpr int OutOfMemory = 7;
constexpr int SubscriptOutOfRange = 9;
constexpr int FileNotFound = 53;
constexpr int DeviceIo = 57;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidPicture = 481;
} // namespace backlight_error

// True for an existing regular file that is not hidden; folders and hidden files do not count.
bool FileExists(const QString &path);

struct LoadedPicture {
    QImage image;
    int error = 0; // 0 = loaded, else one of backlight_error
};

// Reads a user panel picture in any format Qt's image readers know, judged by its content.
LoadedPicture loadPanelPicture(const QString &path);

// "エラーです。", the error number and the text of its group (each beginning with U+3000).
QString backlightErrorText(int errorNumber);

} // namespace panel
