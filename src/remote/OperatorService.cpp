/*
 * Offers the operator's controls and state on D-Bus. A call that changes something goes through
 * act(), which refuses it while a modal dialog is open, otherwise runs it through the input hold
 * and answers once it has run. Each action returns nothing on success or a Refusal, whose name and
 * text become the D-Bus error. In the other direction, changes in the operator and in window
 * blocking lead to reportChanges(), which compares the properties with those last reported and
 * signals the differences. registerOn() must succeed before that reporting starts.
 */
#include "remote/OperatorService.h"

#include "core/route/FareFile.h"
#include "core/settings/SettingsRecords.h"
#include "core/time/InputHold.h"
#include "remote/RemoteTexts.h"

#include <QApplication>
#include <QDBusMessage>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QWidget>

namespace remote {

namespace {

// A digit value holding neither a number nor a text gives an empty string, so a list of fares
// keeps its length.
QString text(const core::DigitValue &value)
{
    if (const auto *n = std::get_if<std::int32_t>(&value))
        return QString::number(*n);
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    return {};
}

// The order must follow core::Backlight: Backlight() indexes this array with the enum's value, and
// SetBacklight() casts a position found here back to the enum.
const std::array<QString, 3> kBacklightNames{QStringLiteral("off"), QStringLiteral("on1"),
                                             QStringLiteral("on2")};

} // namespace

OperatorService::OperatorService(core::Operator &op, const core::Options &options, QObject *parent)
    : QObject(parent), m_op(op), m_options(options), m_bus(QString())
{
    // Several of these may fire for one action. That is harmless, since reportChanges() sends
    // nothing when no property differs from the last report.
    connect(&m_op, &core::Operator::displayChanged, this, &OperatorService::reportChanges);
    connect(&m_op, &core::Operator::lateNightChanged, this, &OperatorService::reportChanges);
    connect(&m_op, &core::Operator::displayClearedChanged, this, &OperatorService::reportChanges);
    connect(&m_op, &core::Operator::backlightChanged, this, &OperatorService::reportChanges);
    connect(&m_op, &core::Operator::scrollChanged, this, &OperatorService::reportChanges);
    // Accepting follows the modal dialogs, which block and unblock the windows.
    if (qApp)
        qApp->installEventFilter(this);
}

// Returns nullopt on success, otherwise a text telling why the service is not on the bus. The
// object is registered before the name, so whoever sees the name appear finds the object already
// there.
std::optional<QString> OperatorService::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected())
        return texts::kNoBus.arg(bus.lastError().message());
    if (!bus.registerObject(kObjectPath, this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
        return texts::kNoObject.arg(kObjectPath, bus.lastError().message());
    // Not queued and not replacing: a second K27 runs without the service.
    if (!bus.registerService(kServiceName)) {
        // Takes the object back, so that a failed registration leaves nothing of the service on
        // this connection.
        bus.unregisterObject(kObjectPath);
        return texts::kNameTaken.arg(kServiceName);
    }
    // Set only after both registrations have succeeded; the values read next are the baseline the
    // first change signal is compared with.
    m_bus = bus;
    m_reported = properties();
    return std::nullopt;
}

QStringList OperatorService::Fares() const
{
    // Slots count from 1, so element 0 of shown() is left out and the first entry of the list is
    // slot 1.
    QStringList fares;
    for (int slot = 1; slot <= core::kFareSlots; ++slot)
        fares << text(m_op.shown()[size_t(slot)]);
    return fares;
}

QString OperatorService::Backlight() const
{
    return kBacklightNames[size_t(m_op.backlight())];
}

bool OperatorService::Accepting() const
{
    // Worked out at each read rather than stored. No operator signal announces a change of it,
    // which is why the event filter is needed.
    return !modalRefusal();
}

std::optional<OperatorService::Refusal> OperatorService::modalRefusal() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return std::nullopt;
    return Refusal{texts::kErrorBusy, texts::kBusy.arg(modal->windowTitle())};
}

// Must be called from within a D-Bus call, since it reads message() and connection(). The action
// runs only if no modal dialog is open, both now and when the hold lets it through.
void OperatorService::act(Action action)
{
    if (const auto busy = modalRefusal()) {
        sendErrorReply(busy->name, busy->text);
        return;
    }
    // Without this Qt would send an empty success reply as soon as the slot returns, perhaps
    // before the action has run. From here on the lambda has to send the one reply itself.
    setDelayedReply(true);
    // The message and the connection are copied into the lambda because the call's context is
    // valid only while the slot runs, and the hold may run the lambda later.
    core::InputHold::run([this, call = message(), bus = connection(), action = std::move(action)] {
        // A dialog may have opened while the call waited for the hold.
        std::optional<Refusal> refused = modalRefusal();
        if (!refused)
            refused = action();
        bus.send(refused ? call.createErrorReply(refused->name, refused->text) : call.createReply());
    });
}

// What the control panel would not offer now, told to the caller.
std::optional<OperatorService::Refusal> OperatorService::unoffered(core::OperatorControl control,
                                                                   const QString &what) const
{
    const std::optional<core::Unoffered> why = m_op.unoffered(control);
    if (!why)
        return std::nullopt;
    switch (*why) {
    case core::Unoffered::NoRoute:
        return Refusal{texts::kErrorNotAccepted, texts::kNoRoute.arg(what)};
    case core::Unoffered::DisplayCleared:
        return Refusal{texts::kErrorNotAccepted, texts::kCleared.arg(what)};
    case core::Unoffered::NoTape:
        // The tape's text names no action, so it leaves the switch and is returned below without
        // `what`.
        break;
    }
    return Refusal{texts::kErrorNotAccepted, texts::kNoTape};
}

// What the route setting would refuse with a message box, told to the caller instead.
std::optional<OperatorService::Refusal> OperatorService::routeRefusal(const QString &route,
                                                                      uint section) const
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(route).hasMatch())
        return Refusal{texts::kErrorInvalidArgs, texts::kBadRoute.arg(route)};
    // Checked before the fare file is touched. It also keeps the later conversion to int within
    // range.
    if (section < 1 || section > 300)
        return Refusal{texts::kErrorInvalidArgs, texts::kBadSection.arg(section)};
    const QString path = core::RouteOperation::fareFilePath(m_options.fareFolder, route);
    if (!QFileInfo(path).isFile())
        return Refusal{texts::kErrorUnknownRoute, texts::kNoFareFile.arg(route, path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refusal{texts::kErrorUnknownRoute, texts::kUnreadable.arg(route, file.errorString())};
    // The stop count is read from the file's first two bytes; the rest is not looked at here. With
    // a count of 10, sections 1 to 9 pass and 10 is refused; with a count of 1 every section is
    // refused.
    const std::optional<std::int16_t> count = core::readStopCount(file.read(2));
    if (!count || *count <= 0)
        return Refusal{texts::kErrorUnknownRoute, texts::kEmptyRoute.arg(route)};
    // The starting stop must leave one stop to drive to.
    if (int(section) > *count - 1)
        return Refusal{texts::kErrorInvalidArgs, texts::kSectionPast.arg(section).arg(route).arg(*count - 1)};
    return std::nullopt;
}

// Shared by SetRoute() and Reset(), and run inside act(). The control is checked first, then the
// arguments, and the operator is asked last, so its own refusal is reached only by a route that
// passed both checks.
std::optional<OperatorService::Refusal> OperatorService::setRoute(const QString &route, uint section)
{
    if (auto refused = unoffered(core::OperatorControl::RouteEntry, texts::kReset))
        return refused;
    if (auto refused = routeRefusal(route, section))
        return refused;
    if (!m_op.setRoute(route, QString::number(section)))
        return Refusal{texts::kErrorRefused, texts::kRefused.arg(route)};
    return std::nullopt;
}

void OperatorService::SetRoute(const QString &route, uint section)
{
    act([this, route, section] { return setRoute(route, section); });
}

void OperatorService::Reset()
{
    act([this]() -> std::optional<Refusal> {
        // Read when the action runs, not when the call arrives, so a route changed during the hold
        // is the one entered again. It passes the same checks as a new one, the fare file
        // included.
        const core::RouteState &r = m_op.route();
        if (r.RouteText.isEmpty())
            return Refusal{texts::kErrorNotAccepted, texts::kNothingEntered};
        return setRoute(r.RouteText, uint(r.Section));
    });
}

std::optional<OperatorService::Refusal> OperatorService::step(core::Direction direction)
{
    const bool forward = direction == core::Direction::Forward;
    const QString &what = forward ? texts::kStep : texts::kBack;
    if (auto refused = unoffered(core::OperatorControl::Step, what))
        return refused;
    // Asked only after the control is known to be offered, so a missing route is told as such and
    // not as the end of the route. The text counts stops from 1: a StopIndex of 9 is told as 10.
    if (!m_op.canStep(direction))
        return Refusal{texts::kErrorAtEnd,
                       forward ? texts::kAtLast.arg(StopIndex() + 1).arg(StopCount()) : texts::kAtFirst};
    m_op.step(direction);
    return std::nullopt;
}

void OperatorService::Step()
{
    act([this] { return step(core::Direction::Forward); });
}

void OperatorService::Back()
{
    act([this] { return step(core::Direction::Back); });
}

// Common to the three tape calls: `move` runs only when the tape control is offered, and nothing
// is refused after that.
std::optional<OperatorService::Refusal> OperatorService::announce(std::function<void()> move)
{
    // The empty name is for the tape's refusal, whose text has no place for one.
    if (auto refused = unoffered(core::OperatorControl::Tape, QString()))
        return refused;
    move();
    return std::nullopt;
}

void OperatorService::AnnounceNext()
{
    act([this] { return announce([this] { m_op.announce(core::Direction::Forward); }); });
}

void OperatorService::AnnouncePrevious()
{
    act([this] { return announce([this] { m_op.announce(core::Direction::Back); }); });
}

void OperatorService::StopAnnouncement()
{
    act([this] { return announce([this] { m_op.stopAnnouncement(); }); });
}

void OperatorService::SetLateNight(bool on)
{
    act([this, on]() -> std::optional<Refusal> {
        if (auto refused = unoffered(core::OperatorControl::Frame6, texts::kLateNight))
            return refused;
        m_op.setLateNight(on);
        return std::nullopt;
    });
}

void OperatorService::SetDisplayCleared(bool cleared)
{
    act([this, cleared]() -> std::optional<Refusal> {
        if (auto refused = unoffered(core::OperatorControl::Clear, texts::kClear))
            return refused;
        m_op.setDisplayCleared(cleared);
        return std::nullopt;
    });
}

void OperatorService::SetBacklight(const QString &mode)
{
    // Upper and lower case are alike: "ON1" is found at position 1 and becomes core::Backlight(1).
    // An unknown name is answered at once, before act(), so it gets the argument error even while
    // a dialog is open.
    const auto found = std::find(kBacklightNames.begin(), kBacklightNames.end(), mode.toLower());
    if (found == kBacklightNames.end()) {
        sendErrorReply(texts::kErrorInvalidArgs, texts::kBadBacklight.arg(mode));
        return;
    }
    const auto backlight = core::Backlight(found - kBacklightNames.begin());
    act([this, backlight]() -> std::optional<Refusal> {
        if (auto refused = unoffered(core::OperatorControl::Backlight, texts::kBacklight))
            return refused;
        m_op.setBacklight(backlight);
        return std::nullopt;
    });
}

void OperatorService::SetScroll(int speed, int pause)
{
    // Both values must lie in their ranges, or neither is applied. As with the backlight, this is
    // answered before act() and does not wait for the hold.
    if (!core::kHScroll1Range[0].contains(speed) || !core::kHScroll1Range[1].contains(pause)) {
        sendErrorReply(texts::kErrorInvalidArgs, texts::kBadScroll.arg(speed).arg(pause));
        return;
    }
    act([this, speed, pause]() -> std::optional<Refusal> {
        if (auto refused = unoffered(core::OperatorControl::Frame6, texts::kScroll))
            return refused;
        // The speed has passed its range check before it is narrowed here.
        m_op.setScroll(std::int16_t(speed), pause);
        return std::nullopt;
    });
}

// Reads the properties through the meta-object, so one newly declared on this class is reported
// without a change here. Starting at propertyOffset() leaves out those inherited from QObject.
QVariantMap OperatorService::properties() const
{
    QVariantMap map;
    const QMetaObject *meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        map.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(this));
    return map;
}

void OperatorService::reportChanges()
{
    // The operator's signals are connected from construction on, so they can arrive before the
    // service is on a bus.
    if (!m_bus.isConnected())
        return;
    const QVariantMap now = properties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_reported.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    if (changed.isEmpty())
        return;
    // Kept before sending, so the next change is measured against what this signal tells.
    m_reported = now;
    QDBusMessage signal = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The standard signal takes the interface, the changed values and the names of properties
    // changed without a value. The last list is empty because new values are always sent along.
    signal << kInterface << changed << QStringList();
    m_bus.send(signal);
}

bool OperatorService::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter sees events of all its objects. One dialog may
    // block several windows, but once the new Accepting value is reported the further events find
    // no difference.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        reportChanges();
    // The event is only observed here; passing it to the base class lets it reach its receiver.
    return QObject::eventFilter(watched, event);
}

} // namespace remote
