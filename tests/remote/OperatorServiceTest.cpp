/*
 * Tests the D-Bus face of the fare display from the outside: a client connection calls the service
 * over a private bus, and the results are checked both in the replies and in the operator object
 * behind it. Service, client and test share one thread, so a call is sent without blocking and the
 * event loop runs until its reply is in. One bus process serves the whole suite, while each test
 * gets new connections and a new operator with recording ports. A test must therefore give the
 * service name back when it ends, or the next one could not register it.
 */
#include "PrivateSessionBus.h"

#include "core/operator/Operator.h"
#include "core/route/FareFile.h"
#include "core/time/InputHold.h"
#include "remote/OperatorService.h"
#include "support/QtApplication.h"
#include "support/RecordingMessenger.h"
#include "support/RecordingRoutePorts.h"
#include "support/RecordingTape.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Waits end as soon as their event comes; these 30 seconds only bound a hang. The same value is
// the D-Bus timeout of each call sent through the fixture.
constexpr int kHangGuardMs = 30000;

// PropertiesChanged as the client receives them.
class Changes : public QObject {
    Q_OBJECT
public Q_SLOTS:
    // The signal carries the interface name, the map of changed properties and the list of
    // invalidated names, so argument 1 is the map. A message without it adds an empty map.
    void take(const QDBusMessage &m) { seen << qdbus_cast<QVariantMap>(m.arguments().value(1)); }

public:
    // One map for each signal, in the order of arrival. Nothing clears it during a test, so look
    // at the last entry for the latest change.
    QList<QVariantMap> seen;
};

// The order of the members matters: they are built from top to bottom and destroyed in reverse, so
// the options, ports, messenger and tape exist before the operator that is given them, and the
// operator exists before the service.
class OperatorServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = new PrivateSessionBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    // The application object comes first, since the connections need its event loop. The client
    // subscribes to the changes before the test makes its first call, so no change that a test
    // causes is missed.
    void SetUp() override
    {
        support::qtApplication();
        ASSERT_FALSE(bus->address().isEmpty()) << "dbus-daemon did not start (bash scripts/install-deps.sh)";
        writeRoute(QStringLiteral("12.hy3"), 5);
        options.fareFolder = dir.path();
        // connectToBus hands back the existing connection when a name is already in use in this
        // process. Counting up gives each test a pair of its own: k27-1 and client-1, then k27-2
        // and client-2.
        static int connections = 0;
        const QString n = QString::number(++connections);
        serviceBus = QDBusConnection::connectToBus(bus->address(), QStringLiteral("k27-") + n);
        client = QDBusConnection::connectToBus(bus->address(), QStringLiteral("client-") + n);
        // An empty result means the service is registered; otherwise it holds the reason as text.
        const std::optional<QString> refused = service.registerOn(serviceBus);
        ASSERT_FALSE(refused) << refused->toStdString();
        client.connect(remote::kServiceName, remote::kObjectPath,
                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                       &changes, SLOT(take(QDBusMessage)));
    }
    // disconnectFromBus closes a connection only once no QDBusConnection object refers to it, and
    // the members still do here. Giving up the name and the object path explicitly frees them at
    // once for the next test.
    void TearDown() override
    {
        serviceBus.unregisterService(remote::kServiceName);
        serviceBus.unregisterObject(remote::kObjectPath);
        QDBusConnection::disconnectFromBus(serviceBus.name());
        QDBusConnection::disconnectFromBus(client.name());
    }

    void writeRoute(const QString &name, int stops)
    {
        std::vector<core::StopRecord> route{size_t(stops)};
        for (int s = 0; s < stops; ++s) {
            // Names count from 1 and fares from 100, so a fare tells which stop it came from:
            // index 1 is 停留所2 with fare 101, index 2 is 停留所3 with fare 102.
            route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
            route[size_t(s)].Column[1] = std::int16_t(100 + s);
        }
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(core::writeFareFile(route));
    }

    QDBusPendingCall send(const QString &method, const QVariantList &args = {},
                          const QString &interface = remote::kInterface)
    {
        QDBusMessage m =
            QDBusMessage::createMethodCall(remote::kServiceName, remote::kObjectPath, interface, method);
        m.setArguments(args);
        // A blocking call would stop this thread, which is the one that has to produce the answer,
        // and could end only in the timeout.
        return client.asyncCall(m, kHangGuardMs);
    }
    // The reply, while the event loop runs (the service lives on this thread).
    QDBusMessage call(const QString &method, const QVariantList &args = {},
                      const QString &interface = remote::kInterface)
    {
        // If the guard time runs out, the expectation fails but the test goes on, with whatever
        // reply the pending call then has.
        QDBusPendingCall pending = send(method, args, interface);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kHangGuardMs))
            << method.toStdString();
        return pending.reply();
    }
    QVariant property(const char *name)
    {
        const QDBusMessage reply =
            call(QStringLiteral("Get"), {remote::kInterface, QString::fromLatin1(name)},
                 QStringLiteral("org.freedesktop.DBus.Properties"));
        // Get wraps the value in a D-Bus variant, which is unwrapped here. A reply that holds none
        // gives an invalid QVariant, which reads as 0, false or an empty text.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    void setRoute12()
    {
        // The section must be unsigned: D-Bus matches methods by signature, and a plain int would
        // find no such method. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(call(QStringLiteral("SetRoute"), {QStringLiteral("12"), 1u}).type(),
                  QDBusMessage::ReplyMessage);
    }

    static PrivateSessionBus *bus;
    QTemporaryDir dir;
    core::Options options;
    support::RecordingRoutePorts ports;
    support::RecordingMessenger messenger; // fails the test on any message box
    support::RecordingTape tape{ports.log};
    core::Operator op{options, {ports, ports, tape, messenger, ports}};
    remote::OperatorService service{op, options};
    // QDBusConnection has no default constructor; the empty name gives an unconnected object that
    // SetUp replaces.
    QDBusConnection serviceBus{QString()};
    QDBusConnection client{QString()};
    Changes changes;
};

PrivateSessionBus *OperatorServiceTest::bus = nullptr;

} // namespace

TEST_F(OperatorServiceTest, CallsActAsTheButtonsAndTheChangesAreReported)
{
    setRoute12();
    EXPECT_EQ(property("Route").toString(), QStringLiteral("12"));
    EXPECT_EQ(property("StopCount").toInt(), 5);
    EXPECT_EQ(call(QStringLiteral("Step")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(property("StopIndex").toInt(), 1);
    EXPECT_EQ(property("StopName").toString(), QStringLiteral("停留所2"));
    EXPECT_EQ(property("Fares").toStringList().value(0), QStringLiteral("101"));
    // The change arrives as a signal of its own, apart from the reply to Step, so it is waited for
    // rather than expected at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !changes.seen.isEmpty() && changes.seen.last().value(QStringLiteral("StopIndex")) == 1;
        },
        kHangGuardMs));
    EXPECT_FALSE(changes.seen.last().contains(QStringLiteral("Route"))) << "only what changed";

    // An invalid QVariant marks the one method that takes two numbers: SetScroll is sent 700 and
    // 1200, the second being the pause checked below.
    for (const auto &[method, arg] :
         {std::pair{"SetLateNight", QVariant(true)},
          std::pair{"SetBacklight", QVariant(QStringLiteral("ON1"))}, std::pair{"SetScroll", QVariant()},
          std::pair{"SetDisplayCleared", QVariant(true)}})
        EXPECT_EQ(
            call(QString::fromLatin1(method), arg.isValid() ? QVariantList{arg} : QVariantList{700, 1200})
                .type(),
            QDBusMessage::ReplyMessage)
            << method;
    EXPECT_TRUE(op.lateNight());
    EXPECT_EQ(op.backlight(), core::Backlight::On1);
    // The name is accepted as ON1 and reads back in lower case.
    EXPECT_EQ(property("Backlight").toString(), QStringLiteral("on1"));
    EXPECT_EQ(op.scrollPause(), 1200);
    EXPECT_TRUE(property("DisplayCleared").toBool());
    EXPECT_EQ(property("Fares").toStringList().value(0), QString());

    tape.stepFlags = {1};
    // The display has to be shown again before the announcement, because steps are refused while
    // it is cleared.
    EXPECT_EQ(call(QStringLiteral("SetDisplayCleared"), {false}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(QStringLiteral("AnnounceNext")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(property("TapeLine").toInt(), 1);
    EXPECT_EQ(property("TapeText").toString(), QStringLiteral("line 1"));
    EXPECT_EQ(property("StopIndex").toInt(), 2) << "the line's step flag steps the fare data";
    // Late night is still on from above and doubles the fare: index 2 holds 102, which shows as
    // 204.
    EXPECT_EQ(property("Fares").toStringList().value(0), QStringLiteral("204")) << "late night";
    EXPECT_EQ(call(QStringLiteral("Reset")).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(property("StopIndex").toInt(), 0);
}

TEST_F(OperatorServiceTest, BadCallsGetAnErrorThatSaysWhy)
{
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    const QString notAccepted = QStringLiteral("org.k27.FareDisplay1.Error.NotAccepted");
    // One refused call: the error name must match exactly, while the message need only contain the
    // text in `says`. Rows with `afterRoute` need a route to be set.
    struct Case {
        const char *method;
        QVariantList args;
        QString error;
        const char16_t *says;
        bool afterRoute = false;
    };
    // The rows run in order against one operator, so those that rely on no route being set must
    // stand before the first `afterRoute` row. Route 12 has 5 stops and thus 4 sections, which
    // makes section 5 the first one past its end.
    const Case cases[] = {
        {"Step", {}, notAccepted, u"before a route has been set"},
        {"SetDisplayCleared", {true}, notAccepted, u"before a route has been set"},
        {"Reset", {}, notAccepted, u"no route has been entered yet"},
        {"SetRoute",
         {QStringLiteral("99"), 1u},
         QStringLiteral("org.k27.FareDisplay1.Error.UnknownRoute"),
         u"there is no route 99"},
        {"SetRoute", {QStringLiteral("12a"), 1u}, invalid, u"1 to 5 digits, not \"12a\""},
        {"SetRoute", {QStringLiteral("123456"), 1u}, invalid, u"1 to 5 digits"},
        {"SetRoute", {QString(), 1u}, invalid, u"1 to 5 digits"},
        {"SetRoute", {QStringLiteral("12"), 0u}, invalid, u"the section must be 1 to 300, not 0"},
        {"SetRoute",
         {QStringLiteral("12"), 5u},
         invalid,
         u"section 5 is past route 12, whose sections are 1 to 4"},
        {"SetRoute", {12, 1}, unknownMethod, u"signature 'ii'"},
        {"SetRoute", {QStringLiteral("12")}, unknownMethod, u"signature 's'"},
        {"SetBacklight", {QStringLiteral("purple")}, invalid, u"off, on1 or on2, not \"purple\""},
        {"SetScroll", {0, 0}, invalid, u"not 0 and 0"},
        {"SetScroll", {1, 3001}, invalid, u"pause 0 to 3000"},
        {"Jump", {}, unknownMethod, u"No such method 'Jump'"},
        {"Back", {}, QStringLiteral("org.k27.FareDisplay1.Error.AtEnd"), u"already at the first stop", true},
        {"AnnounceNext", {}, notAccepted, u"announcement tape is not available", true},
    };
    tape.available = false;
    for (const Case &c : cases) {
        // The route is entered once, at the first row that needs it, and stays for the rows after
        // it.
        if (c.afterRoute && op.route().StopCount == 0)
            setRoute12();
        const QDBusMessage reply = call(QString::fromLatin1(c.method), c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.method;
        EXPECT_EQ(reply.errorName(), c.error) << c.method;
        EXPECT_TRUE(reply.errorMessage().contains(QString::fromUtf16(c.says)))
            << c.method << ": " << reply.errorMessage().toStdString();
    }
    // Four steps lead from index 0 to index 4, the last of five stops. The fifth is refused, and
    // its message counts from 1: 5 of 5.
    for (int i = 0; i < 4; ++i)
        call(QStringLiteral("Step"));
    EXPECT_EQ(call(QStringLiteral("Step")).errorMessage(),
              QStringLiteral("already at the last stop (5 of 5)"));
    EXPECT_EQ(call(QStringLiteral("SetDisplayCleared"), {true}).type(), QDBusMessage::ReplyMessage);
    // The entry frames rest while the display is cleared, as do the steps.
    for (const auto &[method, args] :
         {std::pair{"Back", QVariantList{}}, {"Reset", {}}, {"SetRoute", {QStringLiteral("12"), 1u}}})
        EXPECT_TRUE(call(QString::fromLatin1(method), args).errorMessage().contains(u"display is cleared"))
            << method;
    // None of the refused calls has moved the stop.
    EXPECT_EQ(op.route().StopIndex, 4);
}

TEST_F(OperatorServiceTest, CallsDuringAWaitRunAfterItInOrder)
{
    setRoute12();
    // Drops what setting the route logged, so that the log compared at the end starts with the
    // first held call.
    ports.log.clear();
    std::vector<QDBusPendingCall> calls;
    {
        // What a waited sound does: a local loop that keeps painting while the hold lasts.
        const core::InputHold hold;
        for (const char *method : {"Step", "Step", "Back", "Step"})
            calls.push_back(send(QString::fromLatin1(method)));
        // The loop that runs here delivers the four calls, and the hold counts them as waiting
        // instead of letting them run.
        EXPECT_TRUE(QTest::qWaitFor([] { return core::InputHold::waiting() == 4; }, kHangGuardMs));
        EXPECT_EQ(op.route().StopIndex, 0) << "nothing runs inside the wait";
        EXPECT_FALSE(calls.front().isFinished()) << "answered only once it has run";
    }
    // Reached after the block has ended the hold; waiting inside it would never finish. The calls
    // run in the order sent, so the last one finished means all are.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.back().isFinished(); }, kHangGuardMs));
    for (const QDBusPendingCall &c : calls)
        EXPECT_FALSE(c.isError());
    // Step, Step, Back, Step leads through the indexes 1, 2, 1, 2. The end alone would not prove
    // the order, so the logged stop names are compared too.
    EXPECT_EQ(op.route().StopIndex, 2);
    EXPECT_EQ(ports.calls(QStringLiteral("SetChimei")),
              (QStringList{QStringLiteral("SetChimei 停留所2"), QStringLiteral("SetChimei 停留所3"),
                           QStringLiteral("SetChimei 停留所2"), QStringLiteral("SetChimei 停留所3")}));
}

TEST_F(OperatorServiceTest, CallsWhileAModalDialogIsOpenAreRefusedWithItsName)
{
    setRoute12();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("オプション"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Shown with show() and not exec(), which would keep the test inside the dialog's own loop.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, kHangGuardMs));
    const QDBusMessage refused = call(QStringLiteral("Step"));
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.k27.FareDisplay1.Error.Busy"));
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("K27 has a dialog open (オプション): close it first"));
    // Properties can still be read while the dialog is open; this one tells a client beforehand
    // that calls would be refused.
    EXPECT_FALSE(property("Accepting").toBool());
    EXPECT_EQ(op.route().StopIndex, 0);

    dialog.close();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kHangGuardMs));
    EXPECT_EQ(call(QStringLiteral("Step")).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(property("Accepting").toBool());
}

// Ten thousand calls, some past an end, in bursts with waits between them: every one is answered,
// the stop is where the calls lead, and K27 still answers at once.
TEST_F(OperatorServiceTest, AFloodOfStepsEndsWhereTheCallsLead)
{
    writeRoute(QStringLiteral("30.hy3"), 30);
    ASSERT_EQ(call(QStringLiteral("SetRoute"), {QStringLiteral("30"), 1u}).type(),
              QDBusMessage::ReplyMessage);
    // A fixed seed, so each run sends the same calls.
    QRandomGenerator random(26);
    int expected = 0, refusals = 0, errors = 0;
    constexpr int kCalls = 10000, kBurst = 500;
    for (int sent = 0; sent < kCalls; sent += kBurst) {
        std::vector<QDBusPendingCall> burst;
        {
            // Every other burst arrives during a wait, as during a waited step sound.
            std::optional<core::InputHold> hold;
            // Bursts 1, 3, 5 and so on, counted from 0, are held: 10 of the 20.
            if (sent / kBurst % 2)
                hold.emplace();
            for (int i = 0; i < kBurst; ++i) {
                const bool forward = random.bounded(3) != 0; // drifts forward to the last stop and stays
                // A model of the service kept beside it: a call that would leave 0 to 29 counts as
                // a refusal and moves nothing. At 29, a Step gives 30 and is refused; a Back gives
                // 28 and is taken.
                const int next = expected + (forward ? 1 : -1);
                if (next < 0 || next > 29)
                    ++refusals;
                else
                    expected = next;
                burst.push_back(send(forward ? QStringLiteral("Step") : QStringLiteral("Back")));
            }
            // Lets the event loop run so that calls can arrive while the hold lasts. The hold ends
            // with the block, before the burst is waited for.
            if (hold)
                QTest::qWait(20);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return burst.back().isFinished(); }, kHangGuardMs));
        for (const QDBusPendingCall &c : burst)
            errors += c.isError();
        ports.log.clear(); // nothing here reads it
    }
    EXPECT_EQ(errors, refusals);
    EXPECT_GT(refusals, 0) << "some calls ran into the last stop";
    QElapsedTimer answered;
    answered.start();
    EXPECT_EQ(property("StopIndex").toInt(), expected);
    std::printf("after %d calls the stop index is %d; a property read took %lld ms\n", kCalls, expected,
                answered.elapsed());
    EXPECT_EQ(op.route().StopIndex, expected);
}

TEST_F(OperatorServiceTest, ASecondK27OnTheBusRunsWithoutTheServiceAndSaysWhy)
{
    // Shares the options and ports with the first operator but has a route of its own, so it shows
    // which of the two a call reached.
    core::Operator second{options, {ports, ports, tape, messenger, ports}};
    remote::OperatorService secondService{second, options};
    QDBusConnection secondBus = QDBusConnection::connectToBus(bus->address(), QStringLiteral("second-k27"));
    const std::optional<QString> refused = secondService.registerOn(secondBus);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused,
              QStringLiteral("the name org.k27.FareDisplay is taken by another K27 on this session bus"));
    setRoute12(); // the first still answers
    EXPECT_EQ(second.route().StopCount, 0);
    QDBusConnection::disconnectFromBus(secondBus.name());

    // No connection was ever made under this name, so the object is unconnected, as when the
    // session has no bus.
    const std::optional<QString> noBus = secondService.registerOn(QDBusConnection(QStringLiteral("none")));
    ASSERT_TRUE(noBus);
    EXPECT_TRUE(noBus->startsWith(QStringLiteral("no D-Bus session bus"))) << noBus->toStdString();
}

// The interface file installed for clients is the one the service exports.
TEST_F(OperatorServiceTest, TheInstalledInterfaceIsTheExportedOne)
{
    const QDBusMessage reply =
        call(QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    // Cuts out the one interface and compares it line by line without indentation or blank lines,
    // since the reply also describes the standard interfaces. The order of the lines still counts.
    // If the interface is not found, the list is empty.
    const auto interfacePart = [](const QString &xml) {
        const qsizetype from = xml.indexOf(QStringLiteral("<interface name=\"org.k27.FareDisplay1\">"));
        const qsizetype to = xml.indexOf(QStringLiteral("</interface>"), from);
        QStringList lines;
        for (const QString &line : xml.mid(from, to - from).split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        return lines;
    };
    QFile file(QStringLiteral(K27_SOURCE_DIR "/src/remote/org.k27.FareDisplay1.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList installed = interfacePart(QString::fromUtf8(file.readAll()));
    // Without this check, two empty lists would compare as equal and the test would pass with
    // nothing compared.
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(interfacePart(reply.arguments().value(0).toString()), installed);
}

#include "OperatorServiceTest.moc"
