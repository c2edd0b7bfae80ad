#include "platform/SettingsFileLock.h"

#include "core/messages/Messenger.h"
#include "platform/SettingsFileLockTexts.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kComeToFront = QByteArrayLiteral("front\n");
const QByteArray kDone = QByteArrayLiteral("done\n");

// The same settings file reached by another spelling of its path is the same file.
QString canonicalPath(const QString &path)
{
    const QString folder = QFileInfo(QFileInfo(path).path()).canonicalFilePath();
    return folder.isEmpty() ? path : QDir(folder).filePath(QFileInfo(path).fileName());
}

// A socket named after the settings file, in the user's own runtime folder (mode 0700): another
// user can neither reach it nor put one in its place.
QString socketPathFor(const QString &settingsPath)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(canonicalPath(settingsPath)), QCryptographicHash::Sha256);
    return QDir(runtime).filePath(u"k27-"_qs + QString::fromLatin1(key.toHex().left(24)));
}

bool isOurUser(int peer)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::getuid();
}

// The socket's address; false when the path is too long for one.
bool addressOf(const QString &path, sockaddr_un &address)
{
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

SettingsFileLock::SettingsFileLock(const core::files::SettingsFolder &folder)
    : m_settingsPath(folder.canSave ? folder.file(u".in4") : QString()),
      m_socketPath(m_settingsPath.isEmpty() ? QString() : socketPathFor(m_settingsPath)),
      m_lock(m_settingsPath + u".lock"_qs)
{
    // Held for the whole run: only a lock whose process is gone is stale, never one that is old.
    m_lock.setStaleLockTime(0);
}

SettingsFileLock::~SettingsFileLock()
{
    for (const auto &[peer, state] : m_peers)
        ::close(peer);
    m_peers.clear();
    if (m_listener >= 0) {
        m_listening.reset();
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
}

bool SettingsFileLock::take(core::Messenger &messenger)
{
    if (m_settingsPath.isEmpty())
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    // The holder may end between the two calls; then the lock is free on the second try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_lock.tryLock(0))
            return true;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // A lock that cannot be made at all guards nothing; the start goes on as before.
            std::fprintf(stderr, "K27: cannot lock %s; a second K27 with this settings file is not noticed\n",
                         qPrintable(m_lock.fileName()));
            return true;
        }
        if (m_lock.getLockInfo(&pid, &host, &application))
            break;
    }
    const QString elsewhere = host.isEmpty() || host == QSysInfo::machineHostName() ? QString() : host;
    std::fprintf(stderr, "K27: already running with the settings file %s (process %lld%s)\n",
                 qPrintable(m_settingsPath), pid,
                 qPrintable(elsewhere.isEmpty() ? QString() : u" on "_qs + elsewhere));
    const core::Answer choice =
        messenger.show(core::Message{.text = texts::alreadyRunning(m_settingsPath, pid, elsewhere),
                                     .icon = core::Message::Icon::Question,
                                     .buttons = core::Message::Buttons::YesNo});
    if (choice == core::Answer::Yes && !askToComeToFront())
        messenger.show(core::Message{.text = texts::kCannotBringToFront});
    return false;
}

void SettingsFileLock::listen(std::function<void()> bringToFront)
{
    if (!m_lock.isLocked() || m_socketPath.isEmpty() || m_listener >= 0)
        return;
    m_bringToFront = std::move(bringToFront);
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address;
    const auto fail = [this](const char *what) {
        std::fprintf(stderr, "K27: a second start cannot bring this one to the front: %s: %s\n", what,
                     std::strerror(errno));
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    };
    if (!addressOf(m_socketPath, address)) {
        errno = ENAMETOOLONG;
        return fail(path.constData());
    }
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        return fail("socket");
    // Holding the lock, any socket of this name is a killed K27's.
    ::unlink(path.constData());
    // Only its own user may connect, even where the folder lets others through.
    const mode_t mask = ::umask(0077);
    const int bound = ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    ::umask(mask);
    if (bound != 0 || ::chmod(path.constData(), 0600) != 0)
        return fail(path.constData());
    if (::listen(m_listener, 8) != 0)
        return fail("listen");
    m_listening = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    QObject::connect(m_listening.get(), &QSocketNotifier::activated, [this] { accept(); });
}

void SettingsFileLock::accept()
{
    for (;;) {
        const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0)
            return;
        if (!isOurUser(peer)) {
            ::close(peer);
            continue;
        }
        Peer &p = m_peers[peer];
        p.readable = std::make_unique<QSocketNotifier>(peer, QSocketNotifier::Read);
        QObject::connect(p.readable.get(), &QSocketNotifier::activated, [this, peer] { answer(peer); });
    }
}

void SettingsFileLock::answer(int peer)
{
    const auto found = m_peers.find(peer);
    if (found == m_peers.end())
        return;
    Peer &p = found->second;
    char bytes[64];
    const ssize_t got = ::recv(peer, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0)
        return drop(peer);
    p.request.append(bytes, got);
    if (!p.request.contains('\n')) {
        if (p.request.size() >= 64)
            drop(peer);
        return;
    }
    const bool comeToFront = p.request.left(p.request.indexOf('\n') + 1) == kComeToFront;
    (void)::send(peer, kDone.constData(), std::size_t(kDone.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    drop(peer);
    if (comeToFront && m_bringToFront)
        m_bringToFront();
}

void SettingsFileLock::drop(int peer)
{
    if (const auto found = m_peers.find(peer); found != m_peers.end()) {
        // Let go once its signal has returned: this runs inside it.
        found->second.readable->setEnabled(false);
        found->second.readable.release()->deleteLater();
        m_peers.erase(found);
    }
    ::close(peer);
}

bool SettingsFileLock::askToComeToFront() const
{
    sockaddr_un address;
    if (m_socketPath.isEmpty() || !addressOf(m_socketPath, address))
        return false;
    // The running one may still be starting: it listens once its windows are made.
    const QDeadlineTimer deadline(5000);
    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            break;
        if (fd >= 0)
            ::close(fd);
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    QByteArray reply;
    if (::send(fd, kComeToFront.constData(), std::size_t(kComeToFront.size()), MSG_NOSIGNAL) ==
        kComeToFront.size()) {
        char bytes[64];
        while (!reply.contains('\n') && reply.size() < 64 && waitFor(fd, POLLIN, deadline)) {
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got <= 0)
                break;
            reply.append(bytes, got);
        }
    }
    ::close(fd);
    return reply == kDone;
}

} // namespace platform
