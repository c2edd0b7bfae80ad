#pragma once

#include "core/options/Options.h"
#include "core/route/FareSlots.h"

#include <QString>

#include <array>
#include <cstdint>

// The records of K27.in4 as they stand in the file: raw 16-bit and 32-bit values, so that a value a
// control would refuse (a list index beyond its list, say) survives reading and is refused when it is
// applied, after everything before it.
namespace core {

// Records 1 to 6: the options dialog's controls. Arrays are indexed by the control's index.
struct FolderInfo {
    std::array<QString, 2> Text2{};
    friend bool operator==(const FolderInfo &, const FolderInfo &) = default;
};

// Per backlight mode OFF, ON1, ON2 (the frames Frame6(0…2)): the Option3 index of its "内蔵" and of its
// "ユーザーパネル" button.
inline constexpr std::array<std::array<int, 2>, kBacklightModes> kPanelPictureButtons{
    {{7, 6}, {3, 2}, {4, 5}}};

struct PanelInfo {
    std::int16_t Check1 = 0;
    std::array<Colour, 3> Command5{};
    std::int16_t Combo2 = -1;
    std::int16_t Check2 = 0;
    std::array<std::int16_t, 8> Option3{}; // stored in the order 0, 1, 7, 6, 3, 2, 4, 5
    std::array<QString, 3> txtSelectPanel{};
    friend bool operator==(const PanelInfo &, const PanelInfo &) = default;
};

struct DegitInfo {
    std::array<Colour, 3> Command8{};
    // Stored as Check3(0), Combo4(0), Check3(4), Check3(1), Combo4(1), Check3(2), Combo4(2),
    // Check3(3), Combo4(4), Combo4(3).
    std::array<std::int16_t, 5> Check3{};
    std::array<std::int16_t, 5> Combo4{};
    friend bool operator==(const DegitInfo &, const DegitInfo &) = default;
};

struct ChimeiInfo {
    std::array<Colour, 2> Command9{};
    std::int16_t Combo3 = -1;
    std::int16_t Check4 = 0;
    friend bool operator==(const ChimeiInfo &, const ChimeiInfo &) = default;
};

struct SoundInfo {
    std::array<QString, 11> txtSelectSound{}; // index 2 is not stored
    std::array<std::int16_t, 4> Option2{};
    std::array<std::int16_t, 2> Option6{};
    std::int16_t Combo1 = -1;
    std::array<std::int16_t, 2> Option7{};
    friend bool operator==(const SoundInfo &, const SoundInfo &) = default;
};

struct PreviewInfo {
    std::int16_t chkUseSeiriPrev = 0;
    QString txtSeiriPlgDir;
    std::array<std::int16_t, 3> Option4{};
    QString Label10;
    friend bool operator==(const PreviewInfo &, const PreviewInfo &) = default;
};

struct OptionInfo {
    FolderInfo folder;
    PanelInfo panel;
    DegitInfo degit;
    ChimeiInfo chimei;
    SoundInfo sound;
    PreviewInfo preview;
    friend bool operator==(const OptionInfo &, const OptionInfo &) = default;
};

// Record 7: the control panel's state. Positions are twips.
struct CtrlDataInfo {
    std::int16_t BackFrameIndex = 0;
    std::array<std::int32_t, 2> HScroll1{1, 0}; // scroll speed 1…2000, start pause 0…3000
    std::int16_t Check2 = 0;                    // "深夜料金"
    std::int16_t Check4 = 0;                    // ticket preview shown
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const CtrlDataInfo &, const CtrlDataInfo &) = default;
};

// The control panel's two scroll bars take these values only, and a record holding others is refused.
struct ScrollRange {
    std::int32_t min, max;
    constexpr bool contains(std::int32_t value) const { return value >= min && value <= max; }
};
inline constexpr std::array<ScrollRange, 2> kHScroll1Range{{{1, 2000}, {0, 3000}}};

// Record 8: the panel window's position in twips.
struct FormInfo {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const FormInfo &, const FormInfo &) = default;
};

// Record 11, once per fare digit Degit(1…40).
struct DegitFormat {
    std::int16_t Shift = 0;
    std::int16_t ZeroMode = 0;
    std::int16_t FillZero = 0;
    friend bool operator==(const DegitFormat &, const DegitFormat &) = default;
};

// Everything the file holds, in file order.
struct SettingsFile {
    OptionInfo options;
    CtrlDataInfo ctrl;
    FormInfo form;
    CustColors custColors{};
    std::array<DegitFormat, kFareSlots> degitFormats{}; // Degit(1) at index 0
    friend bool operator==(const SettingsFile &, const SettingsFile &) = default;
};

} // namespace core
