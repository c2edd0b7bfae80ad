// While K27 waits (the lamp test's three seconds, a waited step or pre-announcement sound) Qt holds
// the mouse and the keys back, but an assistive tool's press still arrives: it must run after the
// wait, never inside it. While a modal message box is open it must not act at all. The presses here
// go through the buttons' accessible interfaces, as the AT-SPI bridge delivers them.
#include "FakeControlPanelServices.h"
#include "core/operator/Operator.h"

#include "audio/AnnouncementTape.h"
#include "audio/LocalWait.h"
#include "audio/SoundChannels.h"
#include "audio/SpeechEngine.h"
#include "control_panel/frmCtl.h"
#include "core/route/FareFile.h"
#include "core/text/Cp932.h"
#include "support/ManualClock.h"
#include "support/QtApplication.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using control_panel::frmCtl;

// Lists of texts in failure messages, readable.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A device whose waited sounds last a wait of the clock's, logging when each begins and ends; what
// the test asks to happen during the next waited sound happens inside it.
class SlowDevice : public audio::SoundBackend {
public:
    SlowDevice(QStringList &log, support::ManualClock &clock) : m_log(log), m_clock(clock) {}
    void close(const QString &) override {}
    bool open(const QString &, audio::DeviceType, const QString &) override { return true; }
    void playToEnd(const QString &alias) override
    {
        m_log << QStringLiteral("sound %1 begins").arg(alias);
        if (m_duringSound)
            m_clock.duringWait(kSoundMs, std::exchange(m_duringSound, {}));
        m_clock.wait(kSoundMs);
        m_log << QStringLiteral("sound %1 ends").arg(alias);
    }
    void stop(const QString &) override {}
    void play(const QString &alias) override { m_log << QStringLiteral("sound %1").arg(alias); }

    void duringNextSound(std::function<void()> action) { m_duringSound = std::move(action); }

private:
    static constexpr int kSoundMs = 400;
    QStringList &m_log;
    support::ManualClock &m_clock;
    std::function<void()> m_duringSound;
};

class LoggingEngine : public audio::SpeechEngine {
public:
    explicit LoggingEngine(QStringList &log) : m_log(log) {}
    bool speak(const QString &text) override
    {
        m_log << QStringLiteral("speak ") + text;
        return true;
    }
    bool stop() override { return true; }
    State state() const override { return State::Ready; }
    void showAdjustDialog(QWidget *, const QString &) override {}

private:
    QStringList &m_log;
};

class ReentryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        support::qtApplication();
        std::vector<core::StopRecord> route(3);
        for (int s = 0; s < 3; ++s)
            route[size_t(s)].Name = QStringLiteral("停留所%1").arg(s + 1);
        write(QStringLiteral("12.hy3"), core::writeFareFile(route));
        write(QStringLiteral("12tp.csv"),
              core::text::encodeCp932(u"一番目,0,0\r\n二番目,0,0\r\n三番目,0,0\r\n"));
        write(QStringLiteral("step.wav"), "x");
        write(QStringLiteral("chime.wav"), "x");
        options.fareFolder = dir.path();
        options.tapeFolder = dir.path();
        options.stepSound = dir.filePath(QStringLiteral("step.wav"));
        options.tapeSound = dir.filePath(QStringLiteral("chime.wav"));
        options.stepSoundTiming = core::SoundTiming::WaitForEnd; // the step waits for its sound
        options.tapeSoundTiming = core::SoundTiming::WaitForEnd; // the announcement waits for its sound

        tape = std::make_unique<audio::AnnouncementTape>(
            options, channels, fake, [this] { return std::make_unique<LoggingEngine>(log()); });
        op = std::make_unique<core::Operator>(options,
                                              core::OperatorPorts{fake, channels, *tape, messenger, clock});
        ctl = std::make_unique<frmCtl>(control_panel::ControlPanelServices{.options = options,
                                                                           .operatorInterface = *op,
                                                                           .panel = fake,
                                                                           .sound = channels,
                                                                           .tape = *tape,
                                                                           .library = fake,
                                                                           .tickets = fake,
                                                                           .messenger = messenger,
                                                                           .clock = clock,
                                                                           .showOptionsDialog = {},
                                                                           .SaveIni = {},
                                                                           .baseName = QStringLiteral("K27"),
                                                                           .version = QStringLiteral("4.0.0"),
                                                                           .endProgram = [] {}});
        ctl->Form_Load();
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList &log() { return fake.ports.log; }
    QAbstractButton *button(const char *name)
    {
        return ctl->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    // An assistive tool's "Press" or "Toggle", as the AT-SPI bridge hands it to the button. Qt animates
    // a press: this returns once the button has been clicked (or toggled), so a press made inside a
    // wait arrives inside it.
    void assistiveAction(const char *name, const QString &action)
    {
        QAbstractButton *target = button(name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        bool arrived = false;
        const auto arrive = [&arrived] { arrived = true; };
        const QMetaObject::Connection clicked = QObject::connect(target, &QAbstractButton::clicked, arrive);
        const QMetaObject::Connection toggled = QObject::connect(target, &QAbstractButton::toggled, arrive);
        iface->actionInterface()->doAction(action);
        audio::LocalWait delivered;
        delivered.wakeOn(target, &QAbstractButton::clicked);
        delivered.wakeOn(target, &QAbstractButton::toggled);
        EXPECT_TRUE(delivered.until([&] { return arrived; }, 30000)) << name << " never arrived";
        QObject::disconnect(clicked);
        QObject::disconnect(toggled);
    }
    void assistivePress(const char *name)
    {
        assistiveAction(name, QAccessibleActionInterface::pressAction());
    }
    void setRoute12()
    {
        for (int k : {10, 1, 2, 11, 1})
            button(QStringLiteral("CommandButton1(%1)").arg(k).toLatin1().constData())->click();
        button("Command1(1)")->click();
    }
    // The entries of the log that match `prefix`, in order.
    QStringList entries(const QString &prefix) const
    {
        QStringList found;
        for (const QString &entry : fake.ports.log)
            if (entry.startsWith(prefix))
                found << entry;
        return found;
    }
    // Lets held actions run; true once `count` entries start with `prefix` (guard against hangs only).
    bool waitFor(const QString &prefix, int count)
    {
        audio::LocalWait wait;
        QTimer poll;
        wait.wakeOn(&poll, &QTimer::timeout);
        poll.start(20);
        return wait.until([&] { return entries(prefix).size() >= count; }, 30000);
    }

    QTemporaryDir dir;
    core::Options options;
    FakeControlPanelServices fake;
    support::RecordingMessenger messenger;
    support::ManualClock clock;
    SlowDevice device{fake.ports.log, clock};
    audio::SoundChannels channels{device, QStringLiteral("K27"), clock};
    std::unique_ptr<audio::AnnouncementTape> tape;
    std::unique_ptr<core::Operator> op;
    std::unique_ptr<frmCtl> ctl;
};

TEST_F(ReentryTest, PressesDuringWaitsRunAfterThem)
{
    // The tape's "送り" pressed during the lamp test's three seconds speaks after the route setting.
    clock.duringWait(3000, [this] { assistivePress("cmdTapeNext"); });
    setRoute12();
    EXPECT_TRUE(entries(QStringLiteral("speak")).isEmpty()) << "spoke inside the route setting";
    ASSERT_TRUE(waitFor(QStringLiteral("speak"), 1));
    ASSERT_TRUE(waitFor(QStringLiteral("sound K27S3 ends"), 1));

    // "データ送り" pressed during the waited step sound: the second step follows the first.
    log().clear();
    device.duringNextSound([this] { assistivePress("Command2(1)"); });
    button("Command2(1)")->click();
    ASSERT_TRUE(waitFor(QStringLiteral("sound K27S2 ends"), 2));
    EXPECT_EQ(entries(QStringLiteral("sound")),
              (QStringList{QStringLiteral("sound K27S2 begins"), QStringLiteral("sound K27S2 ends"),
                           QStringLiteral("sound K27S2 begins"), QStringLiteral("sound K27S2 ends")}));
    EXPECT_EQ(entries(QStringLiteral("SetChimei")),
              (QStringList{QStringLiteral("SetChimei 停留所2"), QStringLiteral("SetChimei 停留所3")}));

    // "送り" pressed during the waited pre-announcement sound: each line is spoken after its own sound.
    log().clear();
    device.duringNextSound([this] { assistivePress("cmdTapeNext"); });
    button("cmdTapeNext")->click();
    ASSERT_TRUE(waitFor(QStringLiteral("speak"), 2));
    EXPECT_EQ(entries(QStringLiteral("s")),
              (QStringList{QStringLiteral("sound K27S3 begins"), QStringLiteral("sound K27S3 ends"),
                           QStringLiteral("speak 二番目"), QStringLiteral("sound K27S3 begins"),
                           QStringLiteral("sound K27S3 ends"), QStringLiteral("speak 三番目")}));
}

TEST_F(ReentryTest, PressesOnABlockedWindowDoNothing)
{
    setRoute12();
    log().clear();
    QMessageBox box(QMessageBox::Information, QStringLiteral("ミトラVer4"), QStringLiteral("テスト"));
    QTimer::singleShot(0, &box, [this, &box] {
        assistivePress("Command2(1)");
        assistivePress("cmdTapeNext");
        // A check box drawn as a button, toggled: undone, the display is not cleared.
        assistiveAction("Check1", QAccessibleActionInterface::toggleAction());
        box.accept();
    });
    box.exec();
    // Dropped, not held for later: nothing waits to run, and nothing ran.
    EXPECT_EQ(core::InputHold::waiting(), 0);
    EXPECT_EQ(fake.ports.log, QStringList{}) << "acted while the message box was open";
    EXPECT_FALSE(button("Check1")->isChecked());

    // Once it is closed, the same press acts.
    assistivePress("Command2(1)");
    ASSERT_TRUE(waitFor(QStringLiteral("SetChimei"), 1));
    EXPECT_EQ(entries(QStringLiteral("SetChimei")), QStringList{QStringLiteral("SetChimei 停留所2")});
}

} // namespace
