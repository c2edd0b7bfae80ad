#pragma once

#include "core/options/Options.h"
#include "core/settings/SettingsError.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// Records 1 to 6 of K27.in4 hold the options dialog's controls, one value each. Every such field is
// declared once, in file order, in the table of OptionFields.cpp: its record, the control it stands
// for, what that control refuses (which also gives its width in the file), and the option it fills.
// Reading and writing the records, and copying them to and from Options, are walks over that table.
namespace core {

enum class OptionRecord { Folder, Panel, Degit, Chimei, Sound, Preview };
inline constexpr std::array kOptionRecords{OptionRecord::Folder, OptionRecord::Panel, OptionRecord::Degit,
                                           OptionRecord::Chimei, OptionRecord::Sound, OptionRecord::Preview};

// What a control accepts. Texts are stored as a 16-bit byte count and CP932 bytes, colours as 32 bits,
// everything else as a 16-bit Integer.
enum class ControlRule {
    Text,
    Check,        // 0 or 1
    List,         // a list index, −1 … size − 1
    Colour,       // 0x00BBGGRR, at most 0x00FFFFFF
    OptionButton, // −1 selected, 0 not; the group's option is the place of the last one selected
};

template <typename T> using OptionMember = T &(*)(Options &);
using OptionTarget =
    std::variant<OptionMember<QString>, OptionMember<bool>, OptionMember<int>, OptionMember<Colour>,
                 OptionMember<NumberingMode>, OptionMember<PanelPictureRule>, OptionMember<PanelPicture>,
                 OptionMember<StepSoundRule>, OptionMember<TapeSoundRule>, OptionMember<SoundTiming>,
                 OptionMember<TicketDateMode>>;

struct OptionField {
    OptionRecord record;
    QStringView control; // its designed name, "Combo2", "Option3(7)"
    ControlRule rule;
    int size; // List: the list's items; OptionButton: the button's place in its group (0 comes first)
    OptionTarget target;
};

// Every field of records 1 to 6, in file order.
std::span<const OptionField> optionFields();
// The field of a control, nullptr when no field stands for it.
const OptionField *optionField(QStringView control);

// The option a control holds, by the control's designed name: nullptr when no field of that type
// stands for it.
template <typename T> T *optionOf(Options &options, QStringView control)
{
    const OptionField *field = optionField(control);
    if (!field)
        return nullptr;
    const auto *member = std::get_if<OptionMember<T>>(&field->target);
    return member ? &(*member)(options) : nullptr;
}
template <typename T> const T *optionOf(const Options &options, QStringView control)
{
    return optionOf<T>(const_cast<Options &>(options), control);
}

// Every sound file the options name, in file order.
std::vector<QString> soundFiles(const Options &options);

// A record value as the file holds it, raw, so that a value a control would refuse survives reading
// and is refused when it is applied, after everything before it.
using RawValue = std::variant<std::int32_t, QString>;

// Records 1 to 6 as raw values, one per field in file order.
struct OptionInfo {
    OptionInfo(); // every number 0, every text empty
    std::vector<RawValue> values;

    // The value of a control's field by its designed name; the name must be a field's.
    std::int32_t &number(QStringView control);
    std::int32_t number(QStringView control) const;
    QString &text(QStringView control);
    const QString &text(QStringView control) const;

    friend bool operator==(const OptionInfo &, const OptionInfo &) = default;
};

// Records 1 to 6 from the options, as GetOptionInfo copies the dialog's controls.
OptionInfo optionInfoOf(const Options &options);

// One record into the options, as SetOptionInfo assigns the controls: field by field in the order of
// the file, stopping at the first value a control refuses. Fields before it stay applied; it and the
// fields after it keep their values. Option-button groups end as assigning the buttons one after the
// other leaves them: the last button given a non-zero value is selected, none when all are 0.
std::optional<SettingsError> applyOptionRecord(OptionRecord record, const OptionInfo &info, Options &options);

} // namespace core
