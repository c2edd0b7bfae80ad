// k27-ctl: the command-line client of a running K27, over the session bus only.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// The well-known name, object path and interface that method calls are addressed to; kProperties
// is the standard D-Bus interface at the same path, used for GetAll and for the PropertiesChanged
// signal.
const QString kService = QStringLiteral("org.k27.FareDisplay");
const QString kPath = QStringLiteral("/org/k27/FareDisplay");
const QString kInterface = QStringLiteral("org.k27.FareDisplay1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// A route setting takes the lamp test's three seconds; a call also waits for a waited sound.
constexpr int kCallTimeoutMs = 120000;

// These values become the process's exit status, which scripts may test and kHelp documents, so a
// number changed here must change there too. The enum is unscoped so that the functions can return
// it as a plain int.
enum Exit { Done = 0, Refused = 1, Unusable = 2 };

// Kept by hand in step with the parsing in run(). The ranges given for the route number, the speed
// and the pause are not checked in this program: run() passes the values on.
const char *const kHelp = R"(Usage: k27-ctl COMMAND [ARGUMENTS]

Drives the running K27 fare display over its D-Bus interface on the session bus
(name org.k27.FareDisplay), as the buttons of its control panel do.

Commands:
  route NUMBER [--section N]   set route NUMBER (1 to 5 digits) from stop N (default 1): リセット
  reset                        the route setting again with the route last entered
  step                         データ送り: one stop forward
  back                         データ戻し: one stop back
  announce next|previous|stop  the announcement tape's 送り, 戻し or ■
  late-night on|off            深夜料金
  backlight off|on1|on2        the panel's backlight
  clear on|off                 表示消去: clear the display or show it again
  scroll SPEED PAUSE           the stop-name scroll: speed 1 to 2000, pause 0 to 3000 ms
  status [--json]              what the panel shows now
  watch                        one JSON line per change, until interrupted

Options:
  -h, --help                   this help
      --version                the version

Exit status: 0 done, 1 refused by K27 (the reason on standard error),
2 K27 not running or bad arguments.
)";

// Returns the status as well as printing, so that a caller can end with a single "return
// usage(...)".
int usage(const QString &problem)
{
    std::fprintf(stderr, "k27-ctl: %s\nTry 'k27-ctl --help'.\n", qPrintable(problem));
    return Unusable;
}

// The reply's error told on standard error, with the exit status it stands for.
int failed(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    // Errors of the bus, meaning that nobody answered for the name, are told apart from errors K27
    // itself gives: the former end with 2, the latter with 1. NoReply belongs to the first group,
    // so a call left unanswered does not count as a refusal.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoReply")) {
        std::fprintf(stderr, "k27-ctl: K27 is not running on this session bus (%s)\n",
                     qPrintable(reply.errorMessage()));
        return Unusable;
    }
    std::fprintf(stderr, "k27-ctl: %s\n", qPrintable(reply.errorMessage()));
    return Refused;
}

// Blocks until the reply, an error or the timeout. A failure is no exception but a message of type
// ErrorMessage, so callers must look at the type before they read the arguments.
QDBusMessage call(QDBusConnection &bus, const QString &interface, const QString &method,
                  const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, kCallTimeoutMs);
}

// The C++ type of each argument settles the D-Bus signature of the call: QString goes as s, uint
// as u, int as i, bool as b. A caller that passes another type asks for a different signature.
int act(QDBusConnection &bus, const QString &method, const QVariantList &args = {})
{
    const QDBusMessage reply = call(bus, kInterface, method, args);
    return reply.type() == QDBusMessage::ErrorMessage ? failed(reply) : Done;
}

// Three outcomes: nullopt means the word was neither, which must not be mistaken for "off". The
// match is case-sensitive, so "ON" gives nullopt.
std::optional<bool> onOff(const QString &word)
{
    if (word == QLatin1String("on"))
        return true;
    if (word == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Shared by status --json and watch, so a property looks the same in both outputs.
QJsonObject toJson(const QVariantMap &properties)
{
    QJsonObject object;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return object;
}

int status(QDBusConnection &bus, bool json)
{
    const QDBusMessage reply = call(bus, kProperties, QStringLiteral("GetAll"), {kInterface});
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failed(reply);
    // A map inside a reply arrives still marshalled, as a QDBusArgument, and qdbus_cast unpacks
    // it. value(0) gives an invalid QVariant for a reply without arguments, where at(0) would
    // assert or read out of range.
    const QVariantMap p = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    if (json) {
        std::printf("%s\n", QJsonDocument(toJson(p)).toJson(QJsonDocument::Compact).constData());
        return Done;
    }
    // The label is padded to 16 columns so that the values line up; a label of 16 characters or
    // more would touch its value.
    const auto line = [](const char *label, const QString &value) {
        std::printf("%-16s%s\n", label, qPrintable(value));
    };
    // A property K27 did not send reads as false and so prints "off".
    const auto yesNo = [&p](const char *key) {
        return p.value(QString::fromLatin1(key)).toBool() ? QStringLiteral("on") : QStringLiteral("off");
    };
    line("route:", p.value(QStringLiteral("Route")).toString());
    line("section:", p.value(QStringLiteral("Section")).toString());
    // StopIndex counts from zero: index 4 of 20 stops prints as "5 of 20". The name is filled in
    // last, because a "%1" inside it would otherwise be taken for a place marker by a later arg().
    line("stop:", QStringLiteral("%1 of %2  %3")
                      .arg(p.value(QStringLiteral("StopIndex")).toInt() + 1)
                      .arg(p.value(QStringLiteral("StopCount")).toInt())
                      .arg(p.value(QStringLiteral("StopName")).toString()));
    line("fares:", p.value(QStringLiteral("Fares")).toStringList().join(u' '));
    line("late night:", yesNo("LateNight"));
    line("display clear:", yesNo("DisplayCleared"));
    line("backlight:", p.value(QStringLiteral("Backlight")).toString());
    line("scroll:", QStringLiteral("speed %1, pause %2")
                        .arg(p.value(QStringLiteral("ScrollSpeed")).toInt())
                        .arg(p.value(QStringLiteral("ScrollPause")).toInt()));
    line("tape:", QStringLiteral("line %1  %2")
                      .arg(p.value(QStringLiteral("TapeLine")).toInt())
                      .arg(p.value(QStringLiteral("TapeText")).toString()));
    line("accepting:",
         p.value(QStringLiteral("Accepting")).toBool() ? QStringLiteral("yes") : QStringLiteral("no"));
    return Done;
}

// At namespace scope because a signal handler is a plain function and can capture nothing. Index 0
// is the read end, index 1 the write end.
int s_stopPipe[2] = {-1, -1};

// Prints PropertiesChanged as JSON lines until SIGINT or SIGTERM (exit 0) or K27 leaves the bus (2).
class Watcher : public QObject {
    Q_OBJECT

public:
    // Only a reference is kept, so the connection must outlive the watcher.
    explicit Watcher(QDBusConnection &bus) : m_bus(bus) {}

    int run()
    {
        // Asked first because subscribing to an absent service is no error: watch would otherwise
        // sit silent instead of ending with 2.
        if (!m_bus.interface()->isServiceRegistered(kService)) {
            std::fprintf(stderr, "k27-ctl: K27 is not running on this session bus\n");
            return Unusable;
        }
        // This watcher and the notifier below live on the stack; they stay alive for as long as
        // exec() runs, which is as long as they are needed.
        QDBusServiceWatcher gone(kService, m_bus, QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, [] {
            std::fprintf(stderr, "k27-ctl: K27 has left the session bus\n");
            QCoreApplication::exit(Unusable);
        });
        // QtDBus takes the slot by name, so its parameter types must match the signal's arguments:
        // interface, changed values, names of invalidated properties. A mismatch shows only at run
        // time, as a false return here. The string lookup is also why the class needs Q_OBJECT and
        // the moc include at the end.
        if (!m_bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                           SLOT(changed(QString, QVariantMap, QStringList))))
            return usage(QStringLiteral("cannot listen on the session bus"));
        // A signal handler may only write to a pipe; the event loop reads it and ends.
        if (::pipe(s_stopPipe) != 0)
            return Unusable;
        // The byte is never read back: the first activation already ends the loop.
        QSocketNotifier stop(s_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::exit(Done); });
        const auto interrupted = [](int) { [[maybe_unused]] const auto n = ::write(s_stopPipe[1], "x", 1); };
        // Installed only once the pipe is open, so the handler never writes to descriptor -1.
        // Until then the signals keep the disposition they had.
        std::signal(SIGINT, interrupted);
        std::signal(SIGTERM, interrupted);
        // Output into a pipe is fully buffered by default, and a reader would get the lines late
        // and in blocks. The mode must be set before anything is written to stdout.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        return QCoreApplication::exec();
    }

private Q_SLOTS:
    void changed(const QString &interface, const QVariantMap &properties, const QStringList &)
    {
        // The subscription is to the Properties interface at the path, which reports changes for
        // whichever interface the object has there; the first argument says which one.
        if (interface != kInterface)
            return;
        std::printf("%s\n", QJsonDocument(toJson(properties)).toJson(QJsonDocument::Compact).constData());
    }

private:
    QDBusConnection &m_bus;
};

// Takes the words after the program name and returns the exit status. Help and version are
// answered before the bus is touched, so they work without a session; the other commands need the
// connection first.
int run(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("a command is needed"));
    const QString &command = args[0];
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        std::fputs(kHelp, stdout);
        return Done;
    }
    if (command == QLatin1String("--version")) {
        std::printf("k27-ctl %s\n", K27_VERSION_TEXT);
        return Done;
    }
    const QStringList rest = args.mid(1);
    const auto arity = [&](qsizetype n) { return rest.size() == n; };
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto connected = [&bus] { return bus.isConnected(); };
    if (!connected()) {
        std::fprintf(stderr, "k27-ctl: no D-Bus session bus (%s)\n", qPrintable(bus.lastError().message()));
        return Unusable;
    }

    if (command == QLatin1String("route")) {
        // Unsigned so that it travels as u. It is sent even when --section is not given, as 1.
        uint section = 1;
        // The option is taken only after the number: "route 12 --section 5" leaves 12, --section
        // and 5 in rest. toUInt() turns down "-1" as well as "abc".
        if (rest.size() == 3 && rest[1] == QLatin1String("--section")) {
            bool ok = false;
            section = rest[2].toUInt(&ok);
            if (!ok)
                return usage(QStringLiteral("the section is a number, not \"%1\"").arg(rest[2]));
        } else if (!arity(1)) {
            return usage(QStringLiteral("route takes a number and optionally --section N"));
        }
        // The route goes as the text typed, so leading zeros survive.
        return act(bus, QStringLiteral("SetRoute"), {rest[0], section});
    }
    const std::pair<const char *, const char *> plain[] = {
        {"reset", "Reset"}, {"step", "Step"}, {"back", "Back"}};
    for (const auto &[word, method] : plain)
        if (command == QLatin1String(word)) {
            if (!arity(0))
                return usage(QStringLiteral("%1 takes no arguments").arg(command));
            return act(bus, QString::fromLatin1(method));
        }
    if (command == QLatin1String("announce")) {
        const std::pair<const char *, const char *> moves[] = {
            {"next", "AnnounceNext"}, {"previous", "AnnouncePrevious"}, {"stop", "StopAnnouncement"}};
        // A missing word, an extra one and an unknown one all fall through the loop to the same
        // usage message.
        for (const auto &[word, method] : moves)
            if (arity(1) && rest[0] == QLatin1String(word))
                return act(bus, QString::fromLatin1(method));
        return usage(QStringLiteral("announce takes next, previous or stop"));
    }
    const std::pair<const char *, const char *> switches[] = {{"late-night", "SetLateNight"},
                                                              {"clear", "SetDisplayCleared"}};
    for (const auto &[word, method] : switches)
        if (command == QLatin1String(word)) {
            // The count is tested before rest[0] is read; a wrong count and a wrong word both end
            // as nullopt.
            const std::optional<bool> on = arity(1) ? onOff(rest[0]) : std::nullopt;
            // Tests whether there is a value, not what it is: "off" holds false and passes.
            if (!on)
                return usage(QStringLiteral("%1 takes on or off").arg(command));
            return act(bus, QString::fromLatin1(method), {*on});
        }
    if (command == QLatin1String("backlight")) {
        if (!arity(1) ||
            !QStringList{QStringLiteral("off"), QStringLiteral("on1"), QStringLiteral("on2")}.contains(
                rest[0]))
            return usage(QStringLiteral("backlight takes off, on1 or on2"));
        return act(bus, QStringLiteral("SetBacklight"), {rest[0]});
    }
    if (command == QLatin1String("scroll")) {
        bool speedOk = false, pauseOk = false;
        // With a wrong count the flags stay false, so the one check below covers both a wrong
        // count and a word that is no number.
        const int speed = arity(2) ? rest[0].toInt(&speedOk) : 0;
        const int pause = arity(2) ? rest[1].toInt(&pauseOk) : 0;
        if (!speedOk || !pauseOk)
            return usage(QStringLiteral("scroll takes a speed and a pause, both numbers"));
        return act(bus, QStringLiteral("SetScroll"), {speed, pause});
    }
    if (command == QLatin1String("status")) {
        if (rest.size() > 1 || (arity(1) && rest[0] != QLatin1String("--json")))
            return usage(QStringLiteral("status takes only --json"));
        // After the check above a single word can only be --json, so the count alone tells which
        // form is wanted.
        return status(bus, arity(1));
    }
    if (command == QLatin1String("watch")) {
        if (!arity(0))
            return usage(QStringLiteral("watch takes no arguments"));
        return Watcher(bus).run();
    }
    return usage(QStringLiteral("unknown command \"%1\"").arg(command));
}

} // namespace

// The application object must exist before run(): the arguments are read through it, and watch
// runs its event loop. For watch, the status given to exit() comes back through exec() and run()
// to here.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return run(args);
}

#include "main.moc"
