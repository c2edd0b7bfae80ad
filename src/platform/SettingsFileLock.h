#pragma once

#include "core/files/SettingsFolder.h"

#include <QLockFile>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace core {
class Messenger;
}

namespace platform {

// One K27 per settings file. The first start holds the lock K27.in4.lock for its run (a lock that a
// killed K27 left is stale: its process is gone) and listens on a socket in the user's runtime folder,
// which only that user can reach, for a later start asking it to come to the front.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const core::files::SettingsFolder &folder);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock &) = delete;
    SettingsFileLock &operator=(const SettingsFileLock &) = delete;

    // Takes the lock; true: this start goes on. When another K27 holds it, says so (the settings
    // file, the process) and, as the user chooses, asks that one to come to the front; false then,
    // and this start ends. Where nothing can be saved there is nothing to guard and no lock.
    bool take(core::Messenger &messenger);

    // Calls `bringToFront` whenever a later start with the same settings file asks.
    void listen(std::function<void()> bringToFront);

    // The socket of the K27 running with this settings file.
    QString socketPath() const { return m_socketPath; }

private:
    bool askToComeToFront() const;
    void accept();
    void answer(int peer);
    void drop(int peer);

    QString m_settingsPath;
    QString m_socketPath;
    QLockFile m_lock;
    // A plain local socket: the program needs no network library for two lines.
    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_listening;
    struct Peer {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray request;
    };
    std::map<int, Peer> m_peers;
    std::function<void()> m_bringToFront;
};

} // namespace platform
