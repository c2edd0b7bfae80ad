#include "remote/controller/ControllerAction.h"

#include <QRegularExpression>

namespace remote {

namespace {

QString nameOf(ControllerAction action)
{
    const std::string_view name = kControllerActionNames[std::size_t(action)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

std::optional<ControllerCommand> ControllerCommand::parse(const QString &text)
{
    // The keypad's limits: five digits of route, three of section.
    static const QRegularExpression route(QStringLiteral("^route ([0-9]{1,5})(?: section ([0-9]{1,3}))?$"));
    if (const QRegularExpressionMatch match = route.match(text); match.hasMatch())
        return ControllerCommand{ControllerAction::SetRoute, match.captured(1), match.captured(2)};
    for (std::size_t at = 0; at < kControllerActionNames.size(); ++at) {
        if (ControllerAction(at) != ControllerAction::SetRoute && text == nameOf(ControllerAction(at)))
            return ControllerCommand{ControllerAction(at)};
    }
    return std::nullopt;
}

QString ControllerCommand::name() const
{
    if (action != ControllerAction::SetRoute)
        return nameOf(action);
    return nameOf(action) + u' ' + route +
           (section.isEmpty() ? QString() : QStringLiteral(" section ") + section);
}

} // namespace remote
