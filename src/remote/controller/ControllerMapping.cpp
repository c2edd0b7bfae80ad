/*
 * Builds the table from controller input to action and picks the file it is read from. read()
 * starts from standard(), walks the bytes line by line while remembering the current section, and
 * overwrites the table as it goes. A bad line adds an error and is skipped, so one mistake does
 * not cost the user the other bindings. find() then answers from the finished table.
 */
#include "remote/controller/ControllerMapping.h"
#include "core/files/SettingsFolder.h"

#include <QFile>

#include <array>
#include <utility>

namespace remote {

namespace {

using Kind = ControllerInput::Kind;

bool inSection(const ControllerInput &input, bool pad)
{
    return input.isPad() == pad;
}

QString lineError(int line, const QString &what)
{
    // The free text goes in last, so a "%1" typed by the user is not taken for a place marker.
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

} // namespace

ControllerMapping ControllerMapping::standard()
{
    ControllerMapping mapping;
    const auto padButton = [](std::string_view name) {
        for (std::size_t at = 0; at < ControllerInput::kPadButtons.size(); ++at) {
            if (ControllerInput::kPadButtons[at] == name)
                return ControllerInput{Kind::PadButton, int(at), ControllerInput::None};
        }
        // A name that is not in kPadButtons would end up as raw button 0, so the names used below
        // must match that table exactly.
        return ControllerInput{};
    };
    mapping.m_bindings = {
        {padButton("a"), ControllerAction::Step},
        {padButton("b"), ControllerAction::Back},
        {padButton("x"), ControllerAction::AnnounceStop},
        {padButton("leftshoulder"), ControllerAction::AnnouncePrevious},
        {padButton("rightshoulder"), ControllerAction::AnnounceNext},
        {padButton("start"), ControllerAction::Reset},
        {{Kind::Button, 0, ControllerInput::None}, ControllerAction::Step},
        {{Kind::Button, 1, ControllerInput::None}, ControllerAction::Back},
        {{Kind::Button, 2, ControllerInput::None}, ControllerAction::AnnouncePrevious},
        {{Kind::Button, 3, ControllerInput::None}, ControllerAction::AnnounceNext},
    };
    return mapping;
}

ControllerMapping::Read ControllerMapping::read(const QByteArray &bytes)
{
    Read read{standard(), {}};
    std::map<ControllerInput, ControllerCommand> &bindings = read.mapping.m_bindings;
    std::map<ControllerInput, int> boundOn; // the file's line of each binding it made
    std::optional<bool> pad;                // the section: a pad's words or a raw controller's
    std::array<bool, 2> replaced{};         // [joystick], [gamepad] already emptied of the standard
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype at = 0; at < lines.size(); ++at) {
        // Blank and comment lines count too, so the number agrees with what a text editor shows.
        const int number = int(at) + 1;
        // simplified() also drops the '\r' of Windows line ends and folds inner runs of spaces
        // into one.
        QString line = QString::fromUtf8(lines[at]).simplified();
        if (at == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).simplified();
        // Only whole lines are comments: a '#' or ';' further along stays part of the input or
        // action text.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const QString section = line.toLower();
            if (section != u"[gamepad]" && section != u"[joystick]") {
                read.errors << lineError(
                    number, QStringLiteral("unknown section %1 (known: [gamepad], [joystick])").arg(line));
                // Forgetting the section keeps the lines under an unknown heading from landing in
                // the previous one; each binding there is reported as outside a section.
                pad.reset();
                continue;
            }
            // A heading with no bindings under it still clears the standard ones, which lets a
            // user switch off that kind of controller.
            pad = section == u"[gamepad]";
            // The section replaces what the standard mapping binds in it; written twice, it adds.
            if (!std::exchange(replaced[*pad], true))
                std::erase_if(bindings, [&](const auto &binding) { return inSection(binding.first, *pad); });
            continue;
        }
        // The first '=' divides the line; later ones belong to the action text.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            read.errors << lineError(number, QStringLiteral("\"%1\" is not \"input = action\"").arg(line));
            continue;
        }
        if (!pad) {
            read.errors << lineError(number, QStringLiteral("a binding outside [gamepad] and [joystick]"));
            continue;
        }
        const QString inputText = line.left(equals).trimmed().toLower();
        const QString actionText = line.mid(equals + 1).trimmed().toLower();
        const std::optional<ControllerInput> input = ControllerInput::parse(inputText, *pad);
        if (!input) {
            read.errors << lineError(
                number, *pad ? QStringLiteral("\"%1\" is not a game pad's button or axis "
                                              "(a, b, leftshoulder, dpup, leftx-, lefttrigger …)")
                                   .arg(inputText)
                             : QStringLiteral("\"%1\" is not \"button N\", \"axis N+\", "
                                              "\"axis N-\" or \"hat N up|down|left|right\"")
                                   .arg(inputText));
            continue;
        }
        const std::optional<ControllerCommand> action = ControllerCommand::parse(actionText);
        if (!action) {
            read.errors << lineError(number, QStringLiteral("unknown action \"%1\"").arg(actionText));
            continue;
        }
        if (const auto earlier = boundOn.find(*input); earlier != boundOn.end()) {
            read.errors << lineError(
                number,
                QStringLiteral("%1 is already bound on line %2").arg(input->name()).arg(earlier->second));
            continue;
        }
        // Recorded only once both halves have parsed, so a line with an unknown action does not
        // block a later, correct line for the same input.
        boundOn[*input] = number;
        bindings[*input] = *action;
    }
    return read;
}

std::optional<ControllerCommand> ControllerMapping::find(const ControllerInput &input) const
{
    // Kind, index and direction must all match, so a pad's "a" and raw button 0 stay separate
    // entries although both have index 0.
    const auto found = m_bindings.find(input);
    if (found == m_bindings.end())
        return std::nullopt;
    return found->second;
}

QString controllerMappingPath()
{
    // The user's own, else one an administrator put beside a program the user cannot write.
    const core::files::SettingsFolder &folder = core::files::settingsFolder();
    const QString own = folder.file(u".controller.ini");
    const QString shared = folder.programFile(u".controller.ini");
    // With neither file present the user's own path is returned, so the result may name a file
    // that does not exist yet.
    return !QFile::exists(own) && !shared.isEmpty() && QFile::exists(shared) ? shared : own;
}

} // namespace remote
