#pragma once

#include "platform/linux/mpris/mpris_values.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class QDBusMessage;
class QThreadPool;

namespace tarvik {
class Scheduler;
}

namespace tarvik::linux_platform::mpris {

inline const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");

// What is known of one player on the bus.
struct Player {
    QString busName;
    QString owner; // unique connection name
    QString identity;
    QString desktopEntry;
    bool canRaise = false;
    qint32 pid = 0;
    Metadata metadata;
    std::optional<Status> status;
    double rate = 1.0;
    std::optional<qint64> positionMicroseconds;
    double positionAnchor = 0.0; // scheduler seconds
    QImage art;
    quint64 playingSince = 0; // order of entering Playing; 0: never
    quint64 order = 0;        // order of discovery

    // The desktop entry id, else the bus-name suffix.
    QString appId() const;
    QString busSuffix() const { return busName.mid(kPlayerPrefix.size()); }
    // The position now, moved on by the rate while playing.
    std::optional<double> positionSeconds(double now) const;
};

// Follows every player on one bus: discovery by name ownership, properties by GetAll and
// PropertiesChanged, the position on demand (players do not signal it). All calls are
// asynchronous and time out.
class PlayerDirectory : public QObject {
    Q_OBJECT
public:
    PlayerDirectory(QDBusConnection bus, Scheduler& scheduler, QObject* parent = nullptr);
    ~PlayerDirectory() override;

    // Starts discovery once; later calls do nothing.
    void start();
    bool isConnected() const { return bus_.isConnected(); }
    Scheduler& scheduler() const { return scheduler_; }

    // In order of discovery.
    std::vector<const Player*> players() const;
    const Player* player(const QString& busName) const;
    // The player entered Playing last (kept while paused), else the first found; among
    // those whose bus-name suffix is `onlyPlayer` (or its instances) when one is named.
    const Player* systemWidePlayer(const QString& onlyPlayer = {}) const;
    // The player's id as a now-playing source, the same in its reports, the source list and
    // a raise: its application's id, or its bus-name suffix when a player found before it
    // has that id (a second instance of one application).
    QString sourceId(const Player& player) const;

    // Calls a method of the player interface, without waiting for the answer.
    void callPlayer(const QString& busName, const QString& method, const QVariantList& args = {});
    // Asks the player to bring its window forward, without waiting for the answer.
    void raise(const QString& busName);

Q_SIGNALS:
    void playerChanged(const QString& busName);
    void playerRemoved(const QString& busName);
    // A player took its name on the bus after discovery began.
    void playerAppeared(const QString& busName);
    void connectionLost();

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void onPropertiesChanged(const QDBusMessage& message);
    void onSeeked(const QDBusMessage& message);
    void onDisconnected();

private:
    void addPlayer(const QString& busName, const QString& owner);
    void removePlayer(const QString& busName);
    void fetchAll(const QString& busName, const QString& interface);
    void callInterface(const QString& busName, const QString& interface, const QString& method,
                       const QVariantList& args);
    void applyProperties(Player& player, const QVariantMap& properties);
    void requestPosition(const QString& busName);
    void setPosition(Player& player, qint64 microseconds);
    void loadArt(const QString& busName, const QString& url);
    Player* find(const QString& busName);
    QList<Player*> byOwner(const QString& owner);

    QDBusConnection bus_;
    Scheduler& scheduler_;
    bool started_ = false;
    std::vector<std::unique_ptr<Player>> players_;
    QHash<QString, bool> positionInFlight_; // value: asked again while in flight
    QHash<QString, QString> artInFlight_;
    // The newest art request per player: older ones still queued skip their work.
    QHash<QString, std::shared_ptr<std::atomic<quint64>>> artLatest_;
    quint64 nextArtRequest_ = 0;
    std::unique_ptr<QThreadPool> artPool_;
    quint64 nextOrder_ = 0;
    quint64 nextPlaying_ = 0;
};

} // namespace tarvik::linux_platform::mpris
