#pragma once

#include "core/text/Cp932.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QWidget;

// The companion library: dialogs, pickers, an OS test and byte-wise text helpers, with the calls and
// results the windows rely on (the ticket plug-in calls are in TicketPluginLibrary.h). Arguments the library
// writes go by reference. Tests answer the dialogs in advance through a fake of this interface.
namespace platform {

// The 16-byte date record filled by the date picker (SYSTEMTIME layout).
struct DateRecord {
    std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
    std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

using CustomColours = std::array<std::uint32_t, 17>; // 0x00BBGGRR

class CompanionLibrary {
public:
    virtual ~CompanionLibrary() = default;

    // Digit settings: 1 = accepted, the three values then hold the choice.
    virtual std::int32_t Call_dlg100(QWidget *owner, std::int16_t keta, std::int16_t &zeroMode,
                                     std::int16_t &shift, std::int16_t &fillZero) = 0;
    // The version dialog.
    virtual void Call_dlg110(QWidget *owner, std::int32_t mode, const QString &text) = 0;
    // Date picker: non-zero = a date was chosen into the record.
    virtual std::int32_t Call_dlg111(QWidget *owner, DateRecord &date) = 0;
    // `filter` as description/pattern pairs; the chosen path or the empty text.
    virtual QString Zt3FileDlg(QWidget *owner, std::int32_t flags, std::span<const QString> filter,
                               const QString &initialName, const QString &title) = 0;
    virtual QString Zt3FolderDlg(QWidget *owner, const QString &prompt) = 0;
    // Non-zero = a colour was chosen into `colour`; the custom colours are read and written.
    virtual std::int32_t Zt3ChooseColor(QWidget *owner, std::uint32_t &colour, CustomColours &custom) = 0;
    virtual QString GetOsInfo() = 0;
};

// The byte-wise helpers measure in CP932, as the library's callers count; they need no dialog, so
// they are plain functions over core/text rather than calls of the interface.
inline std::int32_t LenB_ASCII(QStringView text)
{
    return std::int32_t(core::text::byteLength(text));
}
inline QString MidB_ASCII(QStringView text, std::int32_t start, std::int32_t count)
{
    return core::text::byteSlice(text, start, count);
}

} // namespace platform
