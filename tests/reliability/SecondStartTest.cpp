// Two real K27 with one settings file, on a real X server under openbox (ctest runs this as
// test_reliability_second_start_on_x11): the second start says which one runs and where, brings it
// to the front or just ends, as answered; a K27 killed outright leaves a lock that does not stop the
// next start. Elsewhere (offscreen) it skips.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

// The waits are for the event; the deadline only guards against a hang.
constexpr int kDeadlineMs = 30000;

QString xdotool(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(kDeadlineMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The first window of process `pid` whose title is `title`, once it is mapped; empty at the deadline.
QString windowOf(qint64 pid, const QString &title)
{
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        const QString found = xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid),
                                       u"--name"_qs, u'^' + title + u'$'});
        if (!found.isEmpty())
            return found.section(u'\n', 0, 0);
        QThread::msleep(50);
    }
    return {};
}

// The line of the standard error that starts with `start`, once it has come.
QString errorLine(QProcess &p, const QString &start)
{
    QString all;
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        p.waitForReadyRead(100);
        all += QString::fromLocal8Bit(p.readAllStandardError());
        for (const QString &line : all.split(u'\n'))
            if (line.startsWith(start))
                return line;
    }
    return {};
}

qint64 activePid()
{
    return xdotool({u"getactivewindow"_qs, u"getwindowpid"_qs}).toLongLong();
}

// Waits until the active window belongs to one of `pids`; returns which, or 0 at the deadline.
qint64 waitForActive(const QList<qint64> &pids)
{
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(); // the test's own window answers the window manager
        const qint64 pid = activePid();
        if (pids.contains(pid))
            return pid;
        QThread::msleep(50);
    }
    return 0;
}

class K27Copy {
public:
    K27Copy()
    {
        const QString program = dir.filePath(QStringLiteral("K27"));
        made = QFile::copy(QStringLiteral(K27_PROGRAM), program) &&
               ::chmod(QFile::encodeName(program).constData(), 0755) == 0;
    }
    QString settingsFile() const { return dir.filePath(QStringLiteral("K27.in4")); }

    std::unique_ptr<QProcess> start() const
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(dir.filePath(QStringLiteral("K27")), {});
        p->waitForStarted(kDeadlineMs);
        return p;
    }

    QTemporaryDir dir;
    QTemporaryDir runtime; // the user's runtime folder, mode 0700 as a session has it
    bool made = false;
};

const QString kControlPanel = QStringLiteral("集中操作盤");
const QString kMessageBox = QStringLiteral("ミトラVer4");

} // namespace

TEST(SecondStart, SaysWhereTheRunningOneIsBringsItToTheFrontOrEndsAndAKilledOnesLockIsStale)
{
    if (QGuiApplication::platformName() != u"xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP()
            << "needs an X server with a window manager: run as test_reliability_second_start_on_x11";
    K27Copy k27;
    ASSERT_TRUE(k27.made);
    // A window of the test's own is in front whenever a second K27 starts.
    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.resize(800, 600);
    cover.show();
    const QString coverWindow = QString::number(cover.winId());
    const qint64 us = QApplication::applicationPid();
    const auto coverInFront = [&] {
        xdotool({u"windowactivate"_qs, u"--sync"_qs, coverWindow});
        return waitForActive({us}) == us;
    };

    const auto first = k27.start();
    ASSERT_FALSE(windowOf(first->processId(), kControlPanel).isEmpty());

    // はい: the running one comes to the front, and this start ends.
    ASSERT_TRUE(coverInFront());
    const auto second = k27.start();
    const QString box = windowOf(second->processId(), kMessageBox);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(errorLine(*second, u"K27: already"_qs), u"K27: already running with the settings file "_qs +
                                                          k27.settingsFile() + u" (process "_qs +
                                                          QString::number(first->processId()) + u')');
    xdotool({u"windowactivate"_qs, u"--sync"_qs, box, u"key"_qs, u"Return"_qs});
    ASSERT_TRUE(second->waitForFinished(kDeadlineMs));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(waitForActive({first->processId()}), first->processId());

    // いいえ: this start ends and the running one stays where it was.
    ASSERT_TRUE(coverInFront());
    const auto third = k27.start();
    const QString thirdBox = windowOf(third->processId(), kMessageBox);
    ASSERT_FALSE(thirdBox.isEmpty());
    xdotool({u"windowactivate"_qs, u"--sync"_qs, thirdBox, u"key"_qs, u"Escape"_qs});
    ASSERT_TRUE(third->waitForFinished(kDeadlineMs));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_EQ(waitForActive({us, first->processId()}), us);

    // Killed outright, the first leaves its lock behind; the next start takes it without a word.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(kDeadlineMs));
    ASSERT_TRUE(QFile::exists(k27.settingsFile() + u".lock"_qs));
    const auto fourth = k27.start();
    EXPECT_FALSE(windowOf(fourth->processId(), kControlPanel).isEmpty());
    QFile lock(k27.settingsFile() + u".lock"_qs);
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readLine().trimmed().toLongLong(), fourth->processId());

    // A K27 with a settings file of its own starts beside it.
    K27Copy other;
    ASSERT_TRUE(other.made);
    const auto fifth = other.start();
    EXPECT_FALSE(windowOf(fifth->processId(), kControlPanel).isEmpty());
    for (QProcess *p : {fourth.get(), fifth.get()}) {
        p->kill();
        p->waitForFinished(kDeadlineMs);
    }
}
