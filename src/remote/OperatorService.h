#pragma once

#include "core/operator/Operator.h"
#include "core/options/Options.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// The running K27 on the session bus: one method per operator action, the state as read-only
// properties with PropertiesChanged. A client of core::Operator like the control panel: a call
// passes the same input hold as a click, and is refused while a modal dialog is open.
namespace remote {

inline const QString kServiceName = QStringLiteral("org.k27.FareDisplay");
inline const QString kObjectPath = QStringLiteral("/org/k27/FareDisplay");
inline const QString kInterface = QStringLiteral("org.k27.FareDisplay1");

class OperatorService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.k27.FareDisplay1")
    Q_PROPERTY(QString Route READ Route)
    Q_PROPERTY(int Section READ Section)
    Q_PROPERTY(int StopIndex READ StopIndex)
    Q_PROPERTY(int StopCount READ StopCount)
    Q_PROPERTY(QString StopName READ StopName)
    Q_PROPERTY(QStringList Fares READ Fares)
    Q_PROPERTY(bool LateNight READ LateNight)
    Q_PROPERTY(bool DisplayCleared READ DisplayCleared)
    Q_PROPERTY(QString Backlight READ Backlight)
    Q_PROPERTY(int ScrollSpeed READ ScrollSpeed)
    Q_PROPERTY(int ScrollPause READ ScrollPause)
    Q_PROPERTY(int TapeLine READ TapeLine)
    Q_PROPERTY(QString TapeText READ TapeText)
    Q_PROPERTY(bool Accepting READ Accepting)

public:
    OperatorService(core::Operator &op, const core::Options &options, QObject *parent = nullptr);

    // Puts the object and the name on `bus`. The reason when it cannot (no bus, the name taken by
    // another K27); the service then stays off the bus.
    std::optional<QString> registerOn(QDBusConnection bus);

    QString Route() const { return m_op.route().RouteText; }
    int Section() const { return m_op.route().Section; }
    int StopIndex() const { return m_op.route().StopIndex; }
    int StopCount() const { return m_op.route().StopCount; }
    QString StopName() const { return m_op.stopName(); }
    QStringList Fares() const;
    bool LateNight() const { return m_op.lateNight(); }
    bool DisplayCleared() const { return m_op.displayCleared(); }
    QString Backlight() const;
    int ScrollSpeed() const { return m_op.scrollSpeed(); }
    int ScrollPause() const { return m_op.scrollPause(); }
    int TapeLine() const { return m_op.tape().GetTapePos(); }
    QString TapeText() const { return m_op.tape().GetTapeText(TapeLine()); }
    bool Accepting() const;

public Q_SLOTS:
    void SetRoute(const QString &route, uint section);
    void Reset();
    void Step();
    void Back();
    void AnnounceNext();
    void AnnouncePrevious();
    void StopAnnouncement();
    void SetLateNight(bool on);
    void SetDisplayCleared(bool cleared);
    void SetBacklight(const QString &mode);
    void SetScroll(int speed, int pause);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Refusal {
        QString name;
        QString text;
    };
    using Action = std::function<std::optional<Refusal>()>;

    // Runs `action` through the input hold and answers the call once it has run: its refusal, or
    // an empty reply. A call while a modal dialog is open is refused at once.
    void act(Action action);
    std::optional<Refusal> modalRefusal() const;
    std::optional<Refusal> routeRefusal(const QString &route, uint section) const;
    std::optional<Refusal> setRoute(const QString &route, uint section);
    std::optional<Refusal> step(core::Direction direction);
    std::optional<Refusal> announce(std::function<void()> move);
    std::optional<Refusal> unoffered(core::OperatorControl control, const QString &what) const;
    QVariantMap properties() const;
    // Emits PropertiesChanged with what differs from the last report.
    void reportChanges();

    core::Operator &m_op;
    const core::Options &m_options;
    QDBusConnection m_bus;
    QVariantMap m_reported;
};

} // namespace remote
