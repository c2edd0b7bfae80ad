#include "remote/controller/ControllerAction.h"
#include "core/settings/SettingsRecords.h"

#include <QRegularExpression>

namespace remote {

namespace {

QString nameOf(ControllerAction action)
{
    const std::string_view name = kControllerActionNames[std::size_t(action)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool takesValues(ControllerAction action)
{
    return action == ControllerAction::SetRoute || action == ControllerAction::ScrollSpeed ||
           action == ControllerAction::ScrollPause;
}

} // namespace

std::optional<ControllerCommand> ControllerCommand::parse(const QString &text)
{
    // The keypad's limits: five digits of route, three of section.
    static const QRegularExpression route(QStringLiteral("^route ([0-9]{1,5})(?: section ([0-9]{1,3}))?$"));
    if (const QRegularExpressionMatch match = route.match(text); match.hasMatch())
        return ControllerCommand{ControllerAction::SetRoute, match.captured(1), match.captured(2)};
    // The scroll bars' ranges.
    static const QRegularExpression scroll(QStringLiteral("^scroll (speed|pause) ([0-9]{1,4})$"));
    if (const QRegularExpressionMatch match = scroll.match(text); match.hasMatch()) {
        const bool speed = match.captured(1) == u"speed";
        const core::ScrollRange range = core::kHScroll1Range[speed ? 0 : 1];
        const int value = match.captured(2).toInt();
        if (value < range.min || value > range.max)
            return std::nullopt;
        return ControllerCommand{
            speed ? ControllerAction::ScrollSpeed : ControllerAction::ScrollPause, {}, {}, value};
    }
    for (std::size_t at = 0; at < kControllerActionNames.size(); ++at) {
        if (!takesValues(ControllerAction(at)) && text == nameOf(ControllerAction(at)))
            return ControllerCommand{ControllerAction(at)};
    }
    return std::nullopt;
}

QString ControllerCommand::name() const
{
    if (action == ControllerAction::SetRoute)
        return nameOf(action) + u' ' + route +
               (section.isEmpty() ? QString() : QStringLiteral(" section ") + section);
    if (takesValues(action))
        return nameOf(action) + u' ' + QString::number(value);
    return nameOf(action);
}

} // namespace remote
