#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Every option of the options dialog, as plain data. This is the store: other parts read it at the
// moment they act; the dialog copies it into its widgets when shown and back on "OK"; the settings
// file copies it to disk and back. Names follow the dialog's controls.
namespace core {

// 0x00BBGGRR, as the settings file stores colours.
using Colour = std::uint32_t;

struct Options {
    // Page "運賃データと放送用データ": Text2(0) fare-data folder, Text2(1) announcement folder.
    std::array<QString, 2> Text2{};

    // Page "パネルと整理券番号表示".
    bool Check1 = true;  // automatic ticket-number row
    std::array<Colour, 3> Command5{0x00008000, 0x0000C000, 0x0000C000};  // label colour OFF/ON1/ON2
    int Combo2 = 0;       // numbering mode
    bool Check2 = false;  // two-digit ticket numbers
    int Option3Panel = 0;                      // 0 = Option3(0) built-in panels, 1 = Option3(1) per mode
    std::array<bool, 3> userPanel{};           // OFF: Option3(6), ON1: Option3(2), ON2: Option3(5)
    std::array<QString, 3> txtSelectPanel{};

    // Page "デジタル部品と情報用数字": Command8(0) face, (1) unlit, (2) lit.
    std::array<Colour, 3> Command8{0x00808080, 0x00969696, 0x0072D2F8};
    std::array<bool, 5> Check3{};              // information digits; Check3(4) "0から数える"
    std::array<int, 5> Combo4{};               // list indices: slots 0…39 (0…3), column 0…149 (4)

    // Page "停名の設定": Command9(0) background, (1) text.
    std::array<Colour, 2> Command9{0x00808080, 0x0000FFFF};
    int Combo3 = -1;                           // font option, −1 = no selection
    bool Check4 = false;                       // bold stop names

    // Page "サウンド": txtSelectSound(0…10); index 2 is unused.
    std::array<QString, 11> txtSelectSound{};
    int Option5 = 1;                           // which sound frame is in front
    int Option6 = 1;                           // 0 = wait for the step sound, 1 = play while stepping
    int Option2Step = 0;                       // 0 = Option2(0) always txtSelectSound(7), 1 = by column
    int Combo1 = 0;                            // column list index for the step sound
    int Option7 = 0;                           // 0 = wait for the pre-announcement sound
    int Option2Tape = 0;                       // 0 = Option2(2) always txtSelectSound(3), 1 = by flag

    // Page "整理券プレビュー".
    bool chkUseSeiriPrev = false;
    QString txtSeiriPlgDir;
    int Option4 = 0;                           // 0, 1 = system date, 2 = the fixed date in Label10
    QString Label10;                           // fixed date "yyyy/mm/dd"
};

}  // namespace core
