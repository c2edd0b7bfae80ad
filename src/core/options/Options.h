#pragma once

#include "core/route/FareSlots.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// Every option of the options dialog, as plain data. This is the store: other parts read it at the
// moment they act; the dialog copies it into its widgets when shown and back on "OK"; the settings
// file copies it to disk and back. The fields say what an option means; which control of the dialog
// and which field of the settings file hold it is the business of those two alone.
//
// A choice between option buttons is an enum whose Unset value (−1) stands for no button selected (a
// settings file can clear a whole group, and that is kept). A drop-down list is held as its list
// index, −1 for none.
namespace core {

// 0x00BBGGRR, as the settings file stores colours.
using Colour = std::uint32_t;

// The colour picker's custom colours; one table for the whole run, saved with the settings.
using CustColors = std::array<Colour, 17>;

// The fixed ticket date's form, "yyyy/mm/dd".
inline QString ticketDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// Per backlight mode OFF, ON1, ON2 (the index of the control panel's backlight buttons).
inline constexpr int kBacklightModes = 3;
template <typename T> using PerBacklight = std::array<T, kBacklightModes>;

// Where the panel face pictures come from.
enum class PanelPictureRule : int { Unset = -1, BuiltIn = 0, PerMode = 1 };
// One backlight mode's picture when chosen per mode.
enum class PanelPicture : int { Unset = -1, BuiltIn = 0, UserFile = 1 };

// The ticket-number row's numbering (the numbers over the fare slots, and what the first one says).
enum class NumberingMode : int {
    Unset = -1,
    FromOne = 0,              // 1, 2, 3 …
    FromZero = 1,             // 0, 1, 2 …
    NashiThenOne = 2,         // "な し", 1, 2 …
    NashiThenTwo = 3,         // "な し", 2, 3 …
    MukenThenOne = 4,         // "無 券", 1, 2 …
    MukenThenTwo = 5,         // "無 券", 2, 3 …
    KenNashiKanaThenOne = 6,  // "券なし", 1, 2 …
    KenNashiKanaThenTwo = 7,  // "券なし", 2, 3 …
    KenNashiKanjiThenOne = 8, // "券無し", 1, 2 …
    KenNashiKanjiThenTwo = 9, // "券無し", 2, 3 …
    PlainThenOne = 10,        // blank, 1, 2 …
    PlainThenTwo = 11,        // blank, 2, 3 …
};

// Which file a data step plays.
enum class StepSoundRule : int { Unset = -1, Always = 0, ByColumn = 1 };
// Which file plays before an announcement.
enum class TapeSoundRule : int { Unset = -1, Always = 0, ByFlag = 1 };
// Whether what follows a sound (the fares changing, the speech starting) waits for its end.
enum class SoundTiming : int { Unset = -1, WaitForEnd = 0, WhilePlaying = 1 };
// The date the ticket preview prints.
enum class TicketDateMode : int { Unset = -1, Today = 0, KeptAtRouteSetting = 1, Fixed = 2 };

// A fare slot that shows a piece of information instead of a fare.
struct InfoDigit {
    bool shown = false;
    int slot = 0; // list index: slot 1 … 40 is 0 … 39
    friend bool operator==(const InfoDigit &, const InfoDigit &) = default;
};

struct InfoDigits {
    InfoDigit stopPosition;     // the stop's position in the route
    bool countFromZero = false; // … counted from 0
    InfoDigit ticketNumber;     // the ticket number issued at the stop
    InfoDigit routeNumber;      // the route number as entered
    InfoDigit column;           // one fare-data column's value
    int columnIndex = 0;        // list index: column 1 … 150 is 0 … 149
    friend bool operator==(const InfoDigits &, const InfoDigits &) = default;
};

struct DigitColours {
    Colour face = 0x00808080;
    Colour unlit = 0x00969696;
    Colour lit = 0x0072D2F8;
    friend bool operator==(const DigitColours &, const DigitColours &) = default;
};

struct StopNameColours {
    Colour background = 0x00808080;
    Colour text = 0x0000FFFF;
    friend bool operator==(const StopNameColours &, const StopNameColours &) = default;
};

// For a data step's sound chosen by a column, and an announcement's by its flag: values 1, 2, 3.
inline constexpr int kSoundChoices = 3;
using SoundChoices = std::array<QString, kSoundChoices>;

struct Options {
    // Page "運賃データと放送用データ".
    QString fareFolder;
    QString tapeFolder; // the announcement files

    // Page "パネルと整理券番号表示".
    bool ticketNumbersShown = true; // the automatic ticket-number row
    PerBacklight<Colour> ticketNumberColours{0x00008000, 0x0000C000, 0x0000C000};
    NumberingMode numberingMode = NumberingMode::FromOne;
    bool zeroPadTicketNumbers = false; // one-digit ticket numbers get a leading 0
    PanelPictureRule panelPictureRule = PanelPictureRule::BuiltIn;
    PerBacklight<PanelPicture> panelPictures{}; // read only with PerMode; Unset reads as BuiltIn
    PerBacklight<QString> panelPictureFiles{};

    // Page "デジタル部品と情報用数字".
    DigitColours digitColours;
    InfoDigits infoDigits;

    // Page "停名の設定".
    StopNameColours stopNameColours;
    int stopNameFontMode = -1; // list index, −1 = no selection
    bool stopNameBold = false;

    // Page "サウンド".
    QString routeSettingSound;
    QString keySound; // keypad keys and the route digit lists
    StepSoundRule stepSoundRule = StepSoundRule::Always;
    QString stepSound;             // Always
    int stepSoundColumn = 0;       // ByColumn: list index of the column that chooses
    SoundChoices stepColumnSounds; // ByColumn: for the values 1, 2, 3
    SoundTiming stepSoundTiming = SoundTiming::WhilePlaying;
    TapeSoundRule tapeSoundRule = TapeSoundRule::Always;
    QString tapeSound;           // Always (only on "送り")
    SoundChoices tapeFlagSounds; // by the announcement's flag 1, 2, 3
    SoundTiming tapeSoundTiming = SoundTiming::WaitForEnd;

    // Page "整理券プレビュー".
    bool ticketPreviewUsed = false;
    QString ticketPluginPath;
    TicketDateMode ticketDateMode = TicketDateMode::Today;
    QString fixedTicketDate = ticketDateText(QDate::currentDate()); // the day the program started

    CustColors custColors{};

    friend bool operator==(const Options &, const Options &) = default;
};

// List sizes of the dialog: a list index must lie in −1 … size − 1. The slot lists have kFareSlots.
inline constexpr int kNumberingModes = 12;
inline constexpr int kColumnItems = 150;
inline constexpr int kFontModes = 5;

} // namespace core
