#include "platform/SettingsFileLock.h"

#include "core/messages/Messenger.h"
#include "platform/SettingsFileLockTexts.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <sys/socket.h>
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

bool isOurUser(const QLocalSocket &peer)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    return ::getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           cred.uid == ::getuid();
}

} // namespace

SettingsFileLock::SettingsFileLock(const core::files::SettingsFolder &folder)
    : m_settingsPath(folder.canSave ? folder.file(u".in4") : QString()),
      m_socketPath(m_settingsPath.isEmpty() ? QString() : socketPathFor(m_settingsPath)),
      m_lock(m_settingsPath + u".lock"_qs)
{
    // Held for the whole run: only a lock whose process is gone is stale, never one that is old.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
        while (QLocalSocket *peer = m_server.nextPendingConnection())
            answer(peer);
    });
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
    if (!m_lock.isLocked() || m_socketPath.isEmpty())
        return;
    m_bringToFront = std::move(bringToFront);
    // Holding the lock, any socket of this name is a killed K27's.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        std::fprintf(stderr, "K27: a second start cannot bring this one to the front: %s\n",
                     qPrintable(m_server.errorString()));
}

void SettingsFileLock::answer(QLocalSocket *peer)
{
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!isOurUser(*peer)) {
        peer->abort();
        return;
    }
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (!peer->canReadLine())
            return;
        if (peer->readLine(64) == kComeToFront && m_bringToFront)
            m_bringToFront();
        peer->write(kDone);
        peer->disconnectFromServer();
    });
}

bool SettingsFileLock::askToComeToFront() const
{
    if (m_socketPath.isEmpty())
        return false;
    // The running one may still be starting: it listens once its windows are made.
    const QDeadlineTimer deadline(5000);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    socket.write(kComeToFront);
    while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    return socket.readLine(64) == kDone;
}

} // namespace platform
