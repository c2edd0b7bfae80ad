/*
 * Translates between the mapping file's wording and an input value. parse() hands the text to
 * parsePad() or parseRaw(), which look words up in the name tables or read a numbered index and
 * give nullopt unless the whole text fits. name() goes the other way through the same tables.
 * Matching is case-sensitive and the words are lower case, so the text must arrive lower-cased.
 */
#include "remote/controller/ControllerInput.h"

#include <QStringList>

#include <algorithm>

namespace remote {

namespace {

// Each direction is one bit. A hat held in a corner, up and right as 1 | 2 = 3, equals no entry,
// so name() returns an empty string for it.
constexpr std::array<std::pair<std::string_view, int>, 4> kHatDirections = {
    {{"up", ControllerInput::Up},
     {"right", ControllerInput::Right},
     {"down", ControllerInput::Down},
     {"left", ControllerInput::Left}}};

// Gives the position in the table, or -1. toLatin1() turns characters outside Latin-1 into '?',
// which no name contains, so such text finds nothing.
template <std::size_t N> int indexOf(const std::array<std::string_view, N> &names, const QString &name)
{
    const QByteArray bytes = name.toLatin1();
    const auto found =
        std::find(names.begin(), names.end(), std::string_view(bytes.constData(), bytes.size()));
    return found == names.end() ? -1 : int(found - names.begin());
}

QString latin1(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Leans on the order of kPadAxes: the sticks hold 0 to 3, lefttrigger is 4 and righttrigger 5.
// Reordering that table breaks this test.
bool isTrigger(int axis)
{
    return axis >= 4;
}

std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() accepts a leading plus, so "axis +1+" would pass as axis 1 without the last test.
    if (!ok || value < 0 || value > ControllerInput::kMaxIndex || text.startsWith(u'+'))
        return std::nullopt;
    return value;
}

std::optional<ControllerInput> parsePad(const QString &name)
{
    if (const int button = indexOf(ControllerInput::kPadButtons, name); button >= 0)
        return ControllerInput{ControllerInput::Kind::PadButton, button, ControllerInput::None};
    // Triggers go one way only; sticks are pushed to one end, "leftx-" or "leftx+".
    if (const int axis = indexOf(ControllerInput::kPadAxes, name); axis >= 0 && isTrigger(axis))
        return ControllerInput{ControllerInput::Kind::PadAxis, axis, ControllerInput::Positive};
    if (name.size() < 2)
        return std::nullopt;
    const QChar end = name.back();
    // "leftx-" splits into '-' and "leftx", which gives axis 0 and Negative. A bare "leftx" and
    // "lefttrigger+" are both refused.
    const int axis = indexOf(ControllerInput::kPadAxes, name.chopped(1));
    if (axis < 0 || isTrigger(axis) || (end != u'-' && end != u'+'))
        return std::nullopt;
    return ControllerInput{ControllerInput::Kind::PadAxis, axis,
                           end == u'-' ? ControllerInput::Negative : ControllerInput::Positive};
}

std::optional<ControllerInput> parseRaw(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 2 && words[0] == u"button") {
        if (const auto index = number(words[1]))
            return ControllerInput{ControllerInput::Kind::Button, *index, ControllerInput::None};
    } else if (words.size() == 2 && words[0] == u"axis" && words[1].size() >= 2) {
        const QChar end = words[1].back();
        const auto index = number(words[1].chopped(1));
        if (index && (end == u'-' || end == u'+'))
            return ControllerInput{ControllerInput::Kind::Axis, *index,
                                   end == u'-' ? ControllerInput::Negative : ControllerInput::Positive};
    } else if (words.size() == 3 && words[0] == u"hat") {
        const auto index = number(words[1]);
        for (const auto &[name, direction] : kHatDirections) {
            if (index && words[2] == latin1(name))
                return ControllerInput{ControllerInput::Kind::Hat, *index, direction};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ControllerInput> ControllerInput::parse(const QString &text, bool pad)
{
    return pad ? parsePad(text) : parseRaw(text);
}

QString ControllerInput::name() const
{
    const QString sign = direction == Negative ? QStringLiteral("-") : QStringLiteral("+");
    // A negative index turns into a huge unsigned value here, so the one upper-bound check below
    // catches it too and the name comes out empty.
    const std::size_t at = std::size_t(index);
    switch (kind) {
    case Kind::PadButton:
        if (at >= kPadButtons.size())
            break;
        return latin1(kPadButtons[at]);
    case Kind::PadAxis:
        if (at >= kPadAxes.size())
            break;
        return isTrigger(index) ? latin1(kPadAxes[at]) : latin1(kPadAxes[at]) + sign;
    case Kind::Button:
        return QStringLiteral("button ") + QString::number(index);
    case Kind::Axis:
        return QStringLiteral("axis ") + QString::number(index) + sign;
    case Kind::Hat:
        for (const auto &[name, bit] : kHatDirections) {
            if (bit == direction)
                return QStringLiteral("hat ") + QString::number(index) + u' ' + latin1(name);
        }
        break;
    }
    return {};
}

} // namespace remote
