// K27 installed system-wide, as a package puts it: the program's folder belongs to root and an
// ordinary user (made for the test with useradd) starts it. The settings go to the user's own
// folder, made with mode 0700, starting from the administrator's K27.in4 beside the program, which
// stays as it was. K27's --help names the file in use. Needs root; skipped otherwise.
#include "core/settings/SettingsFile.h"
#include "platform/SettingsFileLock.h"
#include "support/RecordingMessenger.h"
#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

using support::fileBytes;

namespace {

struct Ran {
    int code = -1;
    QString out;
};

// An account of its own for one test, removed with it.
class OrdinaryUser {
public:
    OrdinaryUser(const QString &home) : m_name(QStringLiteral("k27u%1").arg(::getpid()))
    {
        // useradd refuses while another one holds the account files: other tests may be making theirs.
        const QByteArray command = "useradd -M -s /usr/sbin/nologin -d '" + QFile::encodeName(home) + "' " +
                                   m_name.toLatin1() + " 2>/dev/null";
        for (int tries = 0; tries < 100 && !m_made; ++tries) {
            m_made = ::system(command.constData()) == 0;
            if (!m_made)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (const passwd *account = m_made ? ::getpwnam(m_name.toLatin1().constData()) : nullptr) {
            uid = account->pw_uid;
            gid = account->pw_gid;
        }
    }
    ~OrdinaryUser()
    {
        if (!m_made)
            return;
        const QByteArray command = "userdel " + m_name.toLatin1() + " 2>/dev/null";
        for (int tries = 0; tries < 100 && ::system(command.constData()) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool made() const { return m_made && uid != 0; }

    // Runs `program` as this user with only these variables set (and the sanitizers' own).
    Ran run(const QString &program, const QStringList &arguments, const QStringList &environment) const
    {
        QList<QByteArray> env;
        for (const QString &v : environment)
            env.append(QFile::encodeName(v));
        for (const char *keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char *value = std::getenv(keep))
                env.append(QByteArray(keep) + '=' + value);
        }
        env.append("PATH=/usr/bin:/bin");
        env.append("LANG=C.UTF-8"); // no DISPLAY: --help and --version must not need one
        QList<QByteArray> args{QFile::encodeName(program)};
        for (const QString &a : arguments)
            args.append(QFile::encodeName(a));
        std::vector<char *> argv, envp;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (QByteArray &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int out[2];
        if (::pipe(out) != 0)
            return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::chdir("/") != 0)
                ::_exit(9);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(8);
        }
        ::close(out[1]);
        QByteArray bytes;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, QString::fromUtf8(bytes).trimmed()};
    }

    // Whether a process of this user (or, with `asUser` false, of ours) can connect to the socket.
    bool canConnect(const QString &socketPath, bool asUser) const
    {
        const QByteArray path = QFile::encodeName(socketPath);
        const pid_t child = ::fork();
        if (child == 0) {
            if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(9);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, path.constData(),
                        std::min(size_t(path.size()), sizeof address.sun_path - 1));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ::_exit(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    uid_t uid = 0;
    gid_t gid = 0;

private:
    QString m_name;
    bool m_made = false;
};

bool copyProgram(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && ::chmod(QFile::encodeName(to).constData(), 0755) == 0;
}

QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

class SystemWideInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "making a user and a folder owned by root needs root";
        // The test's folders: the root-owned install, and the user's home. Everyone may pass through.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("lib/k27")));
        ASSERT_TRUE(QDir(base.path()).mkpath(QStringLiteral("home")));
        for (const char *folder : {"lib", "lib/k27"})
            ASSERT_EQ(::chmod(QFile::encodeName(base.filePath(QLatin1String(folder))).constData(), 0755), 0);
        user = std::make_unique<OrdinaryUser>(home());
        if (!user->made())
            GTEST_SKIP() << "useradd could not make a user";
        ASSERT_EQ(::chown(QFile::encodeName(home()).constData(), user->uid, user->gid), 0);
        ASSERT_TRUE(copyProgram(QStringLiteral(K27_FOLDER_PROBE), install(u"K27")));
        // The real K27 under another base name, for its --help: it tells the files of that name.
        ASSERT_TRUE(copyProgram(QStringLiteral(K27_PROGRAM), install(u"K28")));
    }

    QString home() const { return base.filePath(QStringLiteral("home")); }
    QString install() const { return base.filePath(QStringLiteral("lib/k27")); }
    QString install(QStringView name) const { return install() + u'/' + name; }
    QString userFolder() const { return home() + u"/.config/k27"_qs; }
    Ran help(const QStringList &environment) const
    {
        return user->run(install(u"K28"), {u"--help"_qs}, environment);
    }

    QTemporaryDir base;
    std::unique_ptr<OrdinaryUser> user;
};

QByteArray adminSettings()
{
    core::SettingsFile file;
    file.options.text(u"Text2(0)") = QStringLiteral("/srv/routes");
    file.options.text(u"Text2(1)") = QStringLiteral("/srv/tapes");
    file.form = {1500, 3000};
    return core::writeSettingsFile(file).bytes;
}

} // namespace

// The administrator's file is copied into a 0700 folder of the user's at the first start and never
// changed; the user's own copy carries the user's settings from then on.
TEST_F(SystemWideInstall, SettingsGoToTheUsersFolderStartingFromTheAdministratorsFile)
{
    const QByteArray admin = adminSettings();
    QFile file(install(u"K27.in4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(admin);
    file.close();
    const QStringList env{u"HOME="_qs + home()};

    const Ran first = user->run(install(u"K27"), {}, env);
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.out, u"read"_qs); // the administrator's settings, from the user's copy
    const QString own = userFolder() + u"/K27.in4"_qs;
    for (const QString &folder : {QString(home() + u"/.config"_qs), userFolder()}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
        EXPECT_EQ(ownerOf(folder), user->uid) << folder.toStdString();
    }
    core::SettingsReadResult saved = core::readSettingsFile(fileBytes(own));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.file.options.text(u"Text2(0)"), QStringLiteral("/srv/routes"));
    EXPECT_EQ(saved.file.form.Left, 1501); // the probe's change, saved in the user's file

    const Ran second = user->run(install(u"K27"), {}, env);
    EXPECT_EQ(second.out, u"read"_qs);
    EXPECT_EQ(core::readSettingsFile(fileBytes(own)).file.form.Left, 1502);
    EXPECT_EQ(fileBytes(install(u"K27.in4")), admin);
    EXPECT_EQ(entries(install()), (QStringList{u"K27"_qs, u"K27.in4"_qs, u"K28"_qs}));
    EXPECT_EQ(entries(userFolder()), QStringList{u"K27.in4"_qs});
}

// --help names the file in use for each way the user's folder is given, and makes nothing.
TEST_F(SystemWideInstall, HelpNamesTheSettingsFileInUse)
{
    struct Case {
        const char *name;
        QStringList env;
        QString file;
    };
    const Case cases[] = {
        {"home", {u"HOME="_qs + home()}, home() + u"/.config/k27/K28.in4"_qs},
        {"config home",
         {u"HOME="_qs + home(), u"XDG_CONFIG_HOME="_qs + home() + u"/conf"_qs},
         home() + u"/conf/k27/K28.in4"_qs},
        {"relative config home",
         {u"HOME="_qs + home(), u"XDG_CONFIG_HOME=conf"_qs},
         home() + u"/.config/k27/K28.in4"_qs},
        {"empty config home",
         {u"HOME="_qs + home(), u"XDG_CONFIG_HOME="_qs},
         home() + u"/.config/k27/K28.in4"_qs},
        // Without HOME the account's home is used: the one useradd gave.
        {"no HOME", {}, home() + u"/.config/k27/K28.in4"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = help(c.env);
        EXPECT_EQ(ran.code, 0);
        EXPECT_TRUE(ran.out.contains(u"Settings file: "_qs + c.file + u"\n"_qs)) << ran.out.toStdString();
    }
    EXPECT_TRUE(entries(home()).isEmpty());
    EXPECT_EQ(user->run(install(u"K28"), {u"--version"_qs}, {}).out, QStringLiteral("K28 " K27_VERSION_TEXT));

    // An administrator's file beside the program is named as the first start's starting point.
    QFile admin(install(u"K28.in4"));
    ASSERT_TRUE(admin.open(QIODevice::WriteOnly));
    admin.write(adminSettings());
    admin.close();
    EXPECT_TRUE(
        help({u"HOME="_qs + home()}).out.contains(u"its first start copies "_qs + install(u"K28.in4")));

    // A prefix the user owns keeps the settings beside the program, as a build tree does.
    ASSERT_EQ(::chown(QFile::encodeName(install()).constData(), user->uid, user->gid), 0);
    EXPECT_TRUE(
        help({u"HOME="_qs + home()}).out.contains(u"Settings file: "_qs + install(u"K28.in4") + u"\n"_qs));
}

// A home the user cannot write either: nothing can be saved, and both folders tried are named.
// The file beside the program is still read; nothing is written anywhere.
TEST_F(SystemWideInstall, NowhereToSaveNamesTheFoldersTried)
{
    const QString lockedHome = base.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(lockedHome));
    ASSERT_EQ(::chmod(QFile::encodeName(lockedHome).constData(), 0755), 0);
    QFile admin(install(u"K27.in4"));
    ASSERT_TRUE(admin.open(QIODevice::WriteOnly));
    admin.write(adminSettings());
    admin.close();
    const QStringList env{u"HOME="_qs + lockedHome};

    const Ran ran = help(env);
    EXPECT_TRUE(ran.out.contains(u"read only: none of these folders can be written: "_qs + install() +
                                 u", "_qs + lockedHome + u"/.config/k27\n"_qs))
        << ran.out.toStdString();
    const Ran probe = user->run(install(u"K27"), {}, env);
    EXPECT_EQ(probe.out, u"read"_qs);
    EXPECT_NE(probe.code, 0); // its save fails
    EXPECT_TRUE(entries(lockedHome).isEmpty());
    EXPECT_EQ(fileBytes(install(u"K27.in4")), adminSettings());
}

// The running K27 answers a later start on a socket that only its own user can reach.
TEST_F(SystemWideInstall, TheRunningOnesSocketIsOutOfOtherUsersReach)
{
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime; // mode 0700, as a session's runtime folder
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QTemporaryDir folder;
    platform::SettingsFileLock lock(core::files::SettingsFolder::at(folder.path()));
    support::RecordingMessenger messenger;
    ASSERT_TRUE(lock.take(messenger));
    lock.listen([] {});
    EXPECT_TRUE(lock.socketPath().startsWith(runtime.path()));
    EXPECT_TRUE(user->canConnect(lock.socketPath(), false));
    EXPECT_FALSE(user->canConnect(lock.socketPath(), true));
    // Even where the folder lets everyone through, the socket itself does not.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0755), 0);
    EXPECT_FALSE(user->canConnect(lock.socketPath(), true));
    qputenv("XDG_RUNTIME_DIR", runtimeBefore);
}
