/*
 * Ties each control of the settings records to one member of Options through a single table, and
 * converts between those members and raw values in both directions. Saving runs through
 * optionInfoOf and rawOf; loading runs through applyOptionRecord and assign, which also checks
 * each value against its control's rule. OptionInfo holds its raw values in table order, so a
 * row's position is what links a value to its option. Table order is also the order of assignment,
 * and option button groups depend on it: their rows share one member, and the row with place 0 has
 * to come before the others.
 */
#include "core/settings/OptionFields.h"

#include <type_traits>

namespace core {

namespace {

using enum OptionRecord;

// The option a field fills, written as the member's path in Options.
#define K27_OPTION(path)                                                                                     \
    +[](Options & o) -> auto &                                                                               \
    {                                                                                                        \
        return o.path;                                                                                       \
    }

constexpr OptionField text(OptionRecord r, QStringView control, OptionTarget target)
{
    return {r, control, ControlRule::Text, 0, target};
}
constexpr OptionField check(OptionRecord r, QStringView control, OptionTarget target)
{
    return {r, control, ControlRule::Check, 0, target};
}
// items is the length of the list, so the accepted indices end at items − 1.
constexpr OptionField list(OptionRecord r, QStringView control, int items, OptionTarget target)
{
    return {r, control, ControlRule::List, items, target};
}
constexpr OptionField colour(OptionRecord r, QStringView control, OptionTarget target)
{
    return {r, control, ControlRule::Colour, 0, target};
}
// place is the value the shared member takes when this button is the selected one. It travels in
// the size member, which assign and rawOf read differently for buttons than for lists.
constexpr OptionField button(OptionRecord r, QStringView control, int place, OptionTarget target)
{
    return {r, control, ControlRule::OptionButton, place, target};
}

// clang-format off
const std::array kFields{
    text(Folder, u"Text2(0)", K27_OPTION(fareFolder)),
    text(Folder, u"Text2(1)", K27_OPTION(tapeFolder)),

    check(Panel, u"Check1", K27_OPTION(ticketNumbersShown)),
    colour(Panel, u"Command5(0)", K27_OPTION(ticketNumberColours[0])),
    colour(Panel, u"Command5(1)", K27_OPTION(ticketNumberColours[1])),
    colour(Panel, u"Command5(2)", K27_OPTION(ticketNumberColours[2])),
    list(Panel, u"Combo2", kNumberingModes, K27_OPTION(numberingMode)),
    check(Panel, u"Check2", K27_OPTION(zeroPadTicketNumbers)),
    button(Panel, u"Option3(0)", 0, K27_OPTION(panelPictureRule)),   // 内蔵パネル
    button(Panel, u"Option3(1)", 1, K27_OPTION(panelPictureRule)),   // per backlight mode
    button(Panel, u"Option3(7)", 0, K27_OPTION(panelPictures[0])),  // OFF: 内蔵
    button(Panel, u"Option3(6)", 1, K27_OPTION(panelPictures[0])),  // OFF: ユーザーパネル
    button(Panel, u"Option3(3)", 0, K27_OPTION(panelPictures[1])),  // ON1
    button(Panel, u"Option3(2)", 1, K27_OPTION(panelPictures[1])),
    button(Panel, u"Option3(4)", 0, K27_OPTION(panelPictures[2])),  // ON2
    button(Panel, u"Option3(5)", 1, K27_OPTION(panelPictures[2])),
    text(Panel, u"txtSelectPanel(0)", K27_OPTION(panelPictureFiles[0])),
    text(Panel, u"txtSelectPanel(1)", K27_OPTION(panelPictureFiles[1])),
    text(Panel, u"txtSelectPanel(2)", K27_OPTION(panelPictureFiles[2])),

    colour(Degit, u"Command8(0)", K27_OPTION(digitColours.face)),
    colour(Degit, u"Command8(1)", K27_OPTION(digitColours.unlit)),
    colour(Degit, u"Command8(2)", K27_OPTION(digitColours.lit)),
    check(Degit, u"Check3(0)", K27_OPTION(infoDigits.stopPosition.shown)),
    list(Degit, u"Combo4(0)", kFareSlots, K27_OPTION(infoDigits.stopPosition.slot)),
    check(Degit, u"Check3(4)", K27_OPTION(infoDigits.countFromZero)),
    check(Degit, u"Check3(1)", K27_OPTION(infoDigits.ticketNumber.shown)),
    list(Degit, u"Combo4(1)", kFareSlots, K27_OPTION(infoDigits.ticketNumber.slot)),
    check(Degit, u"Check3(2)", K27_OPTION(infoDigits.routeNumber.shown)),
    list(Degit, u"Combo4(2)", kFareSlots, K27_OPTION(infoDigits.routeNumber.slot)),
    check(Degit, u"Check3(3)", K27_OPTION(infoDigits.column.shown)),
    list(Degit, u"Combo4(4)", kColumnItems, K27_OPTION(infoDigits.columnIndex)),
    list(Degit, u"Combo4(3)", kFareSlots, K27_OPTION(infoDigits.column.slot)),

    colour(Chimei, u"Command9(0)", K27_OPTION(stopNameColours.background)),
    colour(Chimei, u"Command9(1)", K27_OPTION(stopNameColours.text)),
    list(Chimei, u"Combo3", kFontModes, K27_OPTION(stopNameFontMode)),
    check(Chimei, u"Check4", K27_OPTION(stopNameBold)),

    text(Sound, u"txtSelectSound(0)", K27_OPTION(routeSettingSound)),
    text(Sound, u"txtSelectSound(1)", K27_OPTION(keySound)),
    button(Sound, u"Option2(0)", 0, K27_OPTION(stepSoundRule)),
    button(Sound, u"Option2(1)", 1, K27_OPTION(stepSoundRule)),
    button(Sound, u"Option6(0)", 0, K27_OPTION(stepSoundTiming)),
    button(Sound, u"Option6(1)", 1, K27_OPTION(stepSoundTiming)),
    text(Sound, u"txtSelectSound(7)", K27_OPTION(stepSound)),
    list(Sound, u"Combo1", kColumnItems, K27_OPTION(stepSoundColumn)),
    text(Sound, u"txtSelectSound(8)", K27_OPTION(stepColumnSounds[0])),
    text(Sound, u"txtSelectSound(9)", K27_OPTION(stepColumnSounds[1])),
    text(Sound, u"txtSelectSound(10)", K27_OPTION(stepColumnSounds[2])),
    button(Sound, u"Option2(2)", 0, K27_OPTION(tapeSoundRule)),
    button(Sound, u"Option2(3)", 1, K27_OPTION(tapeSoundRule)),
    button(Sound, u"Option7(0)", 0, K27_OPTION(tapeSoundTiming)),
    button(Sound, u"Option7(1)", 1, K27_OPTION(tapeSoundTiming)),
    text(Sound, u"txtSelectSound(3)", K27_OPTION(tapeSound)),
    text(Sound, u"txtSelectSound(4)", K27_OPTION(tapeFlagSounds[0])),
    text(Sound, u"txtSelectSound(5)", K27_OPTION(tapeFlagSounds[1])),
    text(Sound, u"txtSelectSound(6)", K27_OPTION(tapeFlagSounds[2])),

    check(Preview, u"chkUseSeiriPrev", K27_OPTION(ticketPreviewUsed)),
    text(Preview, u"txtSeiriPlgDir", K27_OPTION(ticketPluginPath)),
    button(Preview, u"Option4(0)", 0, K27_OPTION(ticketDateMode)),
    button(Preview, u"Option4(1)", 1, K27_OPTION(ticketDateMode)),
    button(Preview, u"Option4(2)", 2, K27_OPTION(ticketDateMode)),
    text(Preview, u"Label10", K27_OPTION(fixedTicketDate)),
};
// clang-format on

#undef K27_OPTION

// A field the code names; a name no field has is a fault of the code, not of a file.
std::size_t fieldIndex(QStringView control)
{
    const OptionField *field = optionField(control);
    if (!field)
        qFatal("no settings field stands for %s", qUtf8Printable(control.toString()));
    // optionField returns a pointer into kFields itself, so the difference is the row's position:
    // 0 for Text2(0), 2 for Check1. The same position is valid in OptionInfo's values, which get
    // one entry per row.
    return std::size_t(field - kFields.data());
}

// The raw value a field's option gives.
RawValue rawOf(const OptionField &field, Options &o)
{
    return std::visit(
        [&field, &o](auto member) -> RawValue {
            // The accessors take a mutable Options because assign writes through them; here the
            // member is only read, which is what makes the const_cast in the callers harmless.
            const auto &value = member(o);
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return std::int32_t(value ? 1 : 0);
            else if constexpr (std::is_enum_v<T>) {
                // One member spreads over its group's buttons: with ticketDateMode at 1,
                // Option4(0) to Option4(2) give 0, −1, 0. A member at −1 matches no place, so
                // every button gives 0.
                if (field.rule == ControlRule::OptionButton)
                    return std::int32_t(int(value) == field.size ? -1 : 0);
                return std::int32_t(value);
            } else
                return std::int32_t(value);
        },
        field.target);
}

// Assigns one raw value as its control would; false when the control refuses it.
bool assign(const OptionField &field, const RawValue &raw, Options &o)
{
    // The visit settles the member's type at compile time, while the rule is looked at at run
    // time; a refused value leaves the member untouched.
    return std::visit(
        [&field, &raw, &o](auto member) {
            auto &target = member(o);
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>) {
                target = std::get<QString>(raw);
                return true;
            } else {
                const std::int32_t value = std::get<std::int32_t>(raw);
                switch (field.rule) {
                case ControlRule::Check:
                    if (value != 0 && value != 1)
                        return false;
                    target = T(value == 1);
                    return true;
                case ControlRule::List:
                    // −1 stands for no selection and is accepted. A list of 40 items therefore
                    // takes −1 to 39 and refuses 40.
                    if (value < -1 || value >= field.size)
                        return false;
                    target = T(value);
                    return true;
                case ControlRule::Colour:
                    // Only the low 24 bits may be set. A negative raw value turns into a large
                    // unsigned one, so −1 is refused just like 0x01000000.
                    if (Colour(value) > 0x00FFFFFFu)
                        return false;
                    target = T(Colour(value));
                    return true;
                case ControlRule::OptionButton:
                    // Place 0 clears what the group held before, so a group whose buttons are all
                    // 0 ends at −1 instead of keeping the old choice. In a later row this would
                    // wipe out a selection already made.
                    if (field.size == 0)
                        target = T(-1); // the group starts with none selected
                    // Any nonzero value selects, and an unselected button leaves the member alone.
                    // Raw values 0, −1 for Option2(0), Option2(1) take stepSoundRule to −1 and
                    // then to 1; if several are set, the last row wins.
                    if (value != 0)
                        target = T(field.size);
                    return true;
                case ControlRule::Text:
                    break;
                }
                // Reached when a row pairs the Text rule with a member that is not a QString; it
                // counts as a refused value.
                return false;
            }
        },
        field.target);
}

} // namespace

std::span<const OptionField> optionFields()
{
    return kFields;
}

// Exact, case-sensitive match on the control name; nullptr when no row has it. The pointer leads
// into the static table, so it stays valid and can be turned into a position.
const OptionField *optionField(QStringView control)
{
    for (const OptionField &field : kFields)
        if (field.control == control)
            return &field;
    return nullptr;
}

// The paths come in table order, whichever sound rule is selected, and empty ones are included.
std::vector<QString> soundFiles(const Options &o)
{
    std::vector<QString> files;
    for (const OptionField &field : kFields)
        if (field.record == Sound && field.rule == ControlRule::Text)
            files.push_back(std::get<QString>(rawOf(field, const_cast<Options &>(o))));
    return files;
}

OptionInfo::OptionInfo()
{
    values.reserve(kFields.size());
    // The rule fixes which alternative each entry holds, and the std::get calls here rely on that.
    // Applied unchanged, these defaults would leave each button group with none selected.
    for (const OptionField &field : kFields)
        values.push_back(field.rule == ControlRule::Text ? RawValue(QString()) : RawValue(std::int32_t(0)));
}

// Asking for a text field throws std::bad_variant_access, and an unknown name ends the program in
// fieldIndex. The reference writes straight into the stored value.
std::int32_t &OptionInfo::number(QStringView control)
{
    return std::get<std::int32_t>(values[fieldIndex(control)]);
}
std::int32_t OptionInfo::number(QStringView control) const
{
    return std::get<std::int32_t>(values[fieldIndex(control)]);
}
QString &OptionInfo::text(QStringView control)
{
    return std::get<QString>(values[fieldIndex(control)]);
}
const QString &OptionInfo::text(QStringView control) const
{
    return std::get<QString>(values[fieldIndex(control)]);
}

OptionInfo optionInfoOf(const Options &options)
{
    OptionInfo info;
    // The constructor has already sized values to the table, so each position can be overwritten
    // directly.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        info.values[i] = rawOf(kFields[i], const_cast<Options &>(options));
    return info;
}

// Stops at the first refused value and does not roll back: fields of the record that stand earlier
// in the table stay applied, later ones keep their old option. The error is the same for every
// field and does not name the control.
std::optional<SettingsError> applyOptionRecord(OptionRecord record, const OptionInfo &info, Options &options)
{
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].record == record && !assign(kFields[i], info.values[i], options))
            return settingsError(settings_errors::kInvalidProperty);
    return std::nullopt;
}

} // namespace core
