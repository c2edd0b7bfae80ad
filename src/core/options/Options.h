#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// Every option of the options dialog, as plain data. This is the store: other parts read it at the
// moment they act; the dialog copies it into its widgets when shown and back on "OK"; the settings
// file copies it to disk and back. Names follow the dialog's controls.
//
// An option-button group is held as the index of its selected button, −1 when none is selected (a
// settings file can clear a whole group). A drop-down list is held as its list index, −1 for none.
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

struct Options {
    // Page "運賃データと放送用データ": Text2(0) fare-data folder, Text2(1) announcement folder.
    std::array<QString, 2> Text2{};

    // Page "パネルと整理券番号表示".
    bool Check1 = true;                                                 // automatic ticket-number row
    std::array<Colour, 3> Command5{0x00008000, 0x0000C000, 0x0000C000}; // label colour OFF/ON1/ON2
    int Combo2 = 0;                                                     // numbering mode 0…11
    bool Check2 = false;  // one-digit ticket numbers get a leading 0
    int Option3Panel = 0; // 0 = Option3(0) built-in panels, 1 = Option3(1) chosen per mode
    // Per backlight mode OFF/ON1/ON2: "ユーザーパネル" Option3(6)/(2)/(5) selected, else "内蔵"
    // Option3(7)/(3)/(4) (a pair with neither selected reads as "内蔵", as every reader treats it).
    std::array<bool, 3> userPanel{};
    // A pair with neither button selected (as a settings file may hold it): shown and written back
    // so, not as "内蔵".
    std::array<bool, 3> pictureUnset{};
    std::array<QString, 3> txtSelectPanel{};

    // Page "デジタル部品と情報用数字": Command8(0) face, (1) unlit, (2) lit.
    std::array<Colour, 3> Command8{0x00808080, 0x00969696, 0x0072D2F8};
    std::array<bool, 5> Check3{}; // information digits; Check3(4) "0から数える"
    std::array<int, 5> Combo4{};  // list indices: slots 0…39 (0…3), column 0…149 (4)

    // Page "停名の設定": Command9(0) background, (1) text.
    std::array<Colour, 2> Command9{0x00808080, 0x0000FFFF};
    int Combo3 = -1;     // font option, −1 = no selection
    bool Check4 = false; // bold stop names

    // Page "サウンド": txtSelectSound(0…10); index 2 is unused.
    std::array<QString, 11> txtSelectSound{};
    int Option6 = 1;     // 0 = wait for the step sound, 1 = play while stepping
    int Option2Step = 0; // 0 = Option2(0) always txtSelectSound(7), 1 = Option2(1) by column
    int Combo1 = 0;      // column list index for the step sound
    int Option7 = 0;     // 0 = wait for the pre-announcement sound, 1 = speak at once
    int Option2Tape = 0; // 0 = Option2(2) always txtSelectSound(3), 1 = Option2(3) by flag

    // Page "整理券プレビュー".
    bool chkUseSeiriPrev = false;
    QString txtSeiriPlgDir;
    int Option4 = 0; // 0, 1 = system date, 2 = the fixed date in Label10
    QString Label10 = ticketDateText(QDate::currentDate()); // the day the program started

    CustColors custColors{};

    friend bool operator==(const Options &, const Options &) = default;
};

// List sizes of the dialog: a list index must lie in −1 … size − 1.
inline constexpr int kNumberingModes = 12; // Combo2
inline constexpr int kSlotItems = 40;      // Combo4(0…3)
inline constexpr int kColumnItems = 150;   // Combo4(4), Combo1
inline constexpr int kFontModes = 5;       // Combo3

} // namespace core
