#pragma once

#include "platform/now_playing.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

#include <functional>

#include <memory>

namespace tarvik {
class Scheduler;
}

namespace tarvik::linux_platform::mpris {

class PlayerDirectory;
struct Player;

// The adapter's controller over MPRIS: follows the system-wide player (or one named
// player) and reports it; commands go to that player.
class MprisNowPlayingController final : public QObject, public NowPlayingController {
    Q_OBJECT
public:
    MprisNowPlayingController(PlayerDirectory& directory, QString onlyPlayer);
    ~MprisNowPlayingController() override;

    void start() override;
    void stop() override;
    void togglePlayPause() override;
    void playNext() override;
    void playPrevious() override;
    void seek(double seconds) override;

private:
    void follow();
    const Player* chosen() const;
    NowPlayingReport reportOf(const Player& player) const;

    QPointer<PlayerDirectory> directory_;
    QString onlyPlayer_;
    QString followed_; // bus name reported last; empty: none
    bool running_ = false;
    bool reportedSomething_ = false;
};

// The system's now-playing players over MPRIS on one bus (the session bus in the program,
// a private one in tests).
class MprisNowPlayingService final : public QObject, public NowPlayingService {
    Q_OBJECT
public:
    MprisNowPlayingService(QDBusConnection bus, Scheduler& scheduler, QObject* parent = nullptr);
    ~MprisNowPlayingService() override;

    bool isLoaded() const override;
    std::unique_ptr<NowPlayingController> makeController(const QString& onlyPlayer) override;
    void nowPlayingClients(QObject* context,
                           std::function<void(std::optional<QList<NowPlayingClient>>)> answer) override;
    void setElapsedTime(double seconds) override;
    bool isAppRunning(const QString& name) const override;
    bool sendCommand(const QString& player, PlayerCommand command) override;
    void playWhenAvailable(const QString& name) override;
    // By the player's own Raise when it offers one, else through the activator.
    bool raisePlayer(const QString& bundleIdentifier) override;

    // Brings forward the window of a process; the program sets the display's own.
    void setWindowActivator(std::function<bool(qint32 pid)> activator) { activateWindow_ = std::move(activator); }

    PlayerDirectory& directory() { return *directory_; }

private:
    void tryPendingPlay();

    std::unique_ptr<PlayerDirectory> directory_;
    QString pendingPlay_;
    std::function<bool(qint32)> activateWindow_;
};

} // namespace tarvik::linux_platform::mpris
