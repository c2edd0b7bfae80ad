#pragma once

#include <QProcess>
#include <QString>

// A dbus-daemon of the test's own, so that no test touches the desktop's session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Empty when the daemon could not start.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
