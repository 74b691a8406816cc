#pragma once

#include "media/now_playing_rules.h"
#include "platform/now_playing.h"
#include "platform/scheduler.h"
#include "settings-model/model_enums.h"
#include "settings-model/track.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

struct TrackThrottle;

// The shared set of active live activities, in which the media model raises and lowers
// its own case, and only that.
class LiveActivityControl {
public:
    virtual ~LiveActivityControl() = default;
    virtual void setActiveAnimated(LiveActivity activity, bool active) = 0;
};

// The shared now-playing model: the track, its cover colour, the playing flag, the live
// position, the applications reporting now-playing information, and the playback commands.
class MediaManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(double elapsedTime READ elapsedTime NOTIFY elapsedTimeChanged)
    Q_PROPERTY(double duration READ durationOrZero NOTIFY durationChanged)
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY durationChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY trackChanged)
    Q_PROPERTY(QString album READ album NOTIFY trackChanged)
    Q_PROPERTY(QString appName READ appName NOTIFY trackChanged)
    // The playing application's desktop id, empty when unknown.
    Q_PROPERTY(QString appBundleId READ appBundleId NOTIFY trackChanged)
    Q_PROPERTY(QString trackId READ trackId NOTIFY trackChanged)
    // A real track, not the placeholder held while nothing plays.
    Q_PROPERTY(bool hasTrack READ hasTrack NOTIFY trackChanged)
    Q_PROPERTY(QString artworkKey READ artworkKey NOTIFY trackChanged)
    Q_PROPERTY(QImage albumArt READ albumArt NOTIFY trackChanged)
    Q_PROPERTY(QColor albumArtAverageColor READ albumArtAverageColor NOTIFY albumArtAverageColorChanged)
    Q_PROPERTY(QVariantList nowPlayingSources READ sourcesForViews NOTIFY nowPlayingSourcesChanged)
    Q_PROPERTY(QString userPinnedClientID READ pinnedForViews WRITE pinSource NOTIFY userPinnedClientIDChanged)
    Q_PROPERTY(QString activeSourceID READ activeSourceID NOTIFY activeSourceChanged)
    Q_PROPERTY(bool mrFunctionsAvailable READ mrFunctionsAvailable CONSTANT)

public:
    static constexpr double trackUpdateInterval = 1.0;
    static constexpr double appCheckInterval = 10.0;
    static inline const QString kDismissTimer = QStringLiteral("pauseLiveActivityDismiss");

    struct Collaborators {
        Scheduler* scheduler = nullptr;
        NowPlayingService* service = nullptr;
        MediaSource preferredMediaSource = MediaSource::systemWide;
        // Read at the moment the playing flag changes.
        std::function<double()> inactivityTimeoutInSecs;
        // The program's named one-shot timers.
        std::function<void(const QString&, double, std::function<void()>)> scheduleNamedTimer;
        std::function<void(const QString&)> cancelNamedTimer;
        LiveActivityControl* liveActivities = nullptr; // none: no live activity is raised
        QColor fallbackColor; // the named colour "nonShockingWhite"
        // Computes a cover's colour off the GUI thread and answers on it; defaults to the
        // global thread pool.
        std::function<void(QImage, QObject*, std::function<void(std::optional<QColor>)>)> averageColor;
    };

    static MediaManager& shared();
    explicit MediaManager(Collaborators collaborators, QObject* parent = nullptr);
    ~MediaManager() override;

    double elapsedTime() const { return elapsedTime_; }
    double elapsedTimeAnchor() const { return elapsedTimeAnchor_; }
    std::optional<double> duration() const { return duration_; }
    bool isPlaying() const { return isPlaying_; }
    const Track& track() const { return track_; }
    QColor albumArtAverageColor() const { return albumArtAverageColor_; }
    const QList<NowPlayingSource>& nowPlayingSources() const { return nowPlayingSources_; }
    std::optional<QString> userPinnedClientID() const { return userPinnedClientID_; }
    MediaSource preferredMediaSource() const { return preferredMediaSource_; }
    bool mrFunctionsAvailable() const;
    bool isAdapterRunning() const { return adapterRunning_; }
    bool isPlayerCheckRunning() const { return appCheckTimer_ != Scheduler::kNoHandle; }

    Q_INVOKABLE double liveElapsedTime() const;
    std::optional<NowPlayingSource> activeSource() const;

    // The source chips: pinning a source, and tapping the pinned one.
    void pinSource(const QString& bundleIdentifier);
    Q_INVOKABLE void unpinSource();

    // Assigns the preferred player; the writer restarts the adapter afterwards.
    void setPreferredMediaSource(MediaSource source);

    Q_INVOKABLE void playPause();
    Q_INVOKABLE void nextTrack();
    Q_INVOKABLE void previousTrack();
    // The scrubber: the player jumps to `seconds`.
    Q_INVOKABLE void seek(double seconds);

    void stopAdapter();
    void restartAdapter();
    // Restarts the adapter and has the named player (the preferred one when none) play once
    // it is reachable.
    void nudgePlayer(const std::optional<QString>& appName);
    void resetPlaybackState();
    void checkPlayerStillRunning();

Q_SIGNALS:
    void elapsedTimeChanged();
    void durationChanged();
    void isPlayingChanged();
    void trackChanged();
    void albumArtAverageColorChanged();
    void nowPlayingSourcesChanged();
    void userPinnedClientIDChanged();
    void activeSourceChanged();

private:
    QString title() const { return track_.title; }
    QString artist() const { return track_.artist; }
    QString album() const { return track_.album; }
    QString appName() const { return track_.appName; }
    QString appBundleId() const { return track_.appBundleId; }
    QString trackId() const { return track_.id(); }
    bool hasTrack() const { return !(track_ == Track::unknown()); }
    QString artworkKey() const { return track_.artworkKey(); }
    QImage albumArt() const { return track_.albumArt; }
    double durationOrZero() const { return duration_.value_or(0.0); }
    bool hasDuration() const { return duration_.has_value(); }
    QVariantList sourcesForViews() const;
    QString pinnedForViews() const { return userPinnedClientID_.value_or(QString()); }
    QString activeSourceID() const;

    void setupControllerCallbacks();
    void handleReport(std::optional<NowPlayingReport> report);
    void applyReport(const NowPlayingReport& report);
    void applyTiming(const NowPlayingReport& report);
    void refreshNowPlayingSources();
    void updateMediaLiveActivity();
    void dropMediaLiveActivity();
    void armPlayerCheck();
    void cancelPlayerCheck();
    void playerCheckTick();
    void startFreshController(std::optional<QString> playWhenAvailable);
    void noteActiveSource();

    void setElapsedTime(double seconds);
    void setDuration(std::optional<double> seconds);
    void setIsPlaying(bool playing);
    void setTrack(const Track& track);
    void setAlbumArtAverageColor(const QColor& color);
    void setNowPlayingSources(QList<NowPlayingSource> sources);
    void setUserPinnedClientID(std::optional<QString> id);
    void sendCommand(PlayerCommand command);

    Collaborators c_;
    double elapsedTime_ = 0.0;
    double elapsedTimeAnchor_ = 0.0;
    std::optional<double> duration_;
    QList<NowPlayingSource> nowPlayingSources_;
    std::optional<QString> userPinnedClientID_;
    bool isPlaying_ = false;
    Track track_;
    QColor albumArtAverageColor_;
    MediaSource preferredMediaSource_;
    std::unique_ptr<NowPlayingController> controller_;
    bool adapterRunning_ = false;
    Scheduler::Handle appCheckTimer_ = Scheduler::kNoHandle;
    double lastAppCheck_;
    std::optional<QString> activeSourceSeen_;
    std::shared_ptr<TrackThrottle> throttle_;
    std::shared_ptr<std::optional<NowPlayingReport>> lastReceivedReport_;
    std::uint64_t controllerGeneration_ = 0;
};

} // namespace tarvik
