#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace tarvik {

// What the system-wide player reports. The position is a reading taken at `positionAnchor`
// (seconds on the scheduler's monotonic clock) that moves on at `rate` while playing.
struct NowPlayingReport {
    std::optional<QString> title;
    std::optional<QString> artist;
    std::optional<QString> album;
    std::optional<bool> playing;
    std::optional<double> durationMicroseconds;
    std::optional<QString> appName;
    std::optional<QString> appBundleIdentifier;
    QImage artworkImage; // null: no cover

    std::optional<double> position; // seconds
    double positionAnchor = 0.0;
    double rate = 1.0;

    // The position at `now` (same clock as `positionAnchor`), never below 0 nor past the
    // length when one is known.
    std::optional<double> currentElapsedTime(double now) const;
};

// One player of the system's now-playing applications.
struct NowPlayingClient {
    QString bundleIdentifier;
    QString displayName;
    qint32 pid = 0;
};

// The adapter's controller: one at a time, created afresh on every restart.
class NowPlayingController {
public:
    virtual ~NowPlayingController() = default;

    // No report: nothing plays.
    void setOnReport(std::function<void(std::optional<NowPlayingReport>)> fn) { onReport_ = std::move(fn); }
    // The controller's stream ended (the bus connection was lost).
    void setOnEnded(std::function<void()> fn) { onEnded_ = std::move(fn); }

    virtual void start() = 0;
    // No report after this; safe on a controller never started.
    virtual void stop() = 0;
    virtual void togglePlayPause() = 0;
    virtual void playNext() = 0;
    virtual void playPrevious() = 0;
    virtual void seek(double seconds) = 0;

protected:
    void report(std::optional<NowPlayingReport> r)
    {
        if (onReport_)
            onReport_(std::move(r));
    }
    void ended()
    {
        if (onEnded_)
            onEnded_();
    }

private:
    std::function<void(std::optional<NowPlayingReport>)> onReport_;
    std::function<void()> onEnded_;
};

enum class PlayerCommand { playPause, play, next, previous };

// The system's list of now-playing applications and the calls that reach one of them.
class NowPlayingService {
public:
    virtual ~NowPlayingService() = default;

    // Whether the service can be reached at all.
    virtual bool isLoaded() const = 0;
    // A stopped controller that follows the system-wide player, or only the player known
    // by `onlyPlayer` when one is named.
    virtual std::unique_ptr<NowPlayingController> makeController(const QString& onlyPlayer) = 0;
    // Answers later (never inside this call) on the GUI thread, unless `context` is gone;
    // none when the list could not be read.
    virtual void nowPlayingClients(QObject* context,
                                   std::function<void(std::optional<QList<NowPlayingClient>>)> answer) = 0;
    // Moves the system-wide player to `seconds`.
    virtual void setElapsedTime(double seconds) = 0;
    // Whether a listed player's name contains `name`.
    virtual bool isAppRunning(const QString& name) const = 0;
    // Sends a command to the player known by `bundleIdentifier`; false when no such
    // player can be reached.
    virtual bool sendCommand(const QString& bundleIdentifier, PlayerCommand command) = 0;
    // Sends one `play` to the first player whose name contains `name` (or whose
    // identifier equals it) once it is on the bus; a newer request replaces it.
    virtual void playWhenAvailable(const QString& name) = 0;
    // Brings the running player known by `bundleIdentifier` forward; false when none runs
    // (the caller may then start the application).
    virtual bool raisePlayer(const QString& bundleIdentifier)
    {
        (void)bundleIdentifier;
        return false;
    }
    // Called on the GUI thread each time a player comes onto the bus, so that a stopped
    // adapter can start again without polling.
    void setOnPlayerAppeared(std::function<void()> fn) { onPlayerAppeared_ = std::move(fn); }

protected:
    void playerAppeared()
    {
        if (onPlayerAppeared_)
            onPlayerAppeared_();
    }

private:
    std::function<void()> onPlayerAppeared_;
};

} // namespace tarvik
