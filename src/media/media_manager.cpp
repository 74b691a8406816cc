/*
 * Keeps the now-playing state in step with one player adapter and passes the user's commands on.
 * Controller reports enter handleReport(): timing is applied at once, while track and play state
 * go through a throttle to applyReport(). An empty report, the end of the adapter or a player
 * found gone clears the state through resetPlaybackState(). A restart stops the old controller now
 * and builds its successor on a later turn of the scheduler, with callbacks attached before it
 * starts. The setters emit on change, and those that can alter the active source end in
 * noteActiveSource().
 */
#include "media_manager.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QVariantMap>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcMedia, "tarvik.media")

namespace tarvik {

// The track-update throttle: the first report of a burst at once, then at most one per
// interval, always the latest. Pending runs outlive a replaced throttle.
struct TrackThrottle {
    Scheduler* scheduler = nullptr;
    double lastRun = -std::numeric_limits<double>::infinity();
    Scheduler::Handle pending = Scheduler::kNoHandle;
    std::function<void()> action;

    // Static, on a shared pointer, so that a pending timer can keep the throttle alive after the
    // manager has taken a new one.
    static void run(const std::shared_ptr<TrackThrottle>& t, QObject* context)
    {
        const double now = t->scheduler->now();
        const double elapsed = now - t->lastRun;
        // A pending run is replaced, never doubled. The new delay counts from lastRun, so the
        // deadline stays: after a run at 0, reports at a quarter and at half the interval lead to
        // one run at the full interval, and a steady stream can't put it off.
        if (t->pending != Scheduler::kNoHandle) {
            t->scheduler->cancel(t->pending);
            t->pending = Scheduler::kNoHandle;
        }
        if (elapsed >= MediaManager::trackUpdateInterval) {
            t->lastRun = now;
            t->action();
            return;
        }
        t->pending = t->scheduler->after(MediaManager::trackUpdateInterval - elapsed, context, [t] {
            // Cleared before the action, so that a later report does not cancel a handle already
            // spent.
            t->pending = Scheduler::kNoHandle;
            t->lastRun = t->scheduler->now();
            t->action();
        });
    }
};

namespace {

void averageColorOnPool(QImage image, QObject* context, std::function<void(std::optional<QColor>)> answer)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([image = std::move(image), guard, answer = std::move(answer)] {
        const auto color = media_rules::averageColor(image);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, answer, color] {
            if (guard)
                answer(color);
        }, Qt::QueuedConnection);
    });
}

} // namespace

MediaManager::MediaManager(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators)), track_(Track::unknown()),
      albumArtAverageColor_(c_.fallbackColor), preferredMediaSource_(c_.preferredMediaSource),
      lastAppCheck_(-std::numeric_limits<double>::infinity())
{
    Q_ASSERT(c_.scheduler);
    if (!c_.averageColor)
        c_.averageColor = averageColorOnPool;
    elapsedTimeAnchor_ = c_.scheduler->now();
    // Must exist before setupControllerCallbacks(), whose throttle action copies this pointer to
    // read the newest report later.
    lastReceivedReport_ = std::make_shared<std::optional<NowPlayingReport>>();
    if (c_.service)
        controller_ = c_.service->makeController(media_rules::playerFor(preferredMediaSource_));
    setupControllerCallbacks();
    // The adapter stops once the followed player has gone; a player that comes later
    // starts it again (the bus says so: nothing polls).
    if (c_.service)
        c_.service->setOnPlayerAppeared([self = QPointer<MediaManager>(this)] {
            // Between a restart and its next turn this is still false; a player appearing then
            // asks for one more restart, and the generation count lets just the last one build a
            // controller.
            if (self && !self->adapterRunning_)
                self->restartAdapter();
        });
    restartAdapter();
}

MediaManager::~MediaManager()
{
    cancelPlayerCheck();
    if (controller_)
        controller_->stop();
}

bool MediaManager::mrFunctionsAvailable() const
{
    return c_.service && c_.service->isLoaded();
}

double MediaManager::liveElapsedTime() const
{
    // Without a clock (a manager made for its state alone) the last reported time stands.
    if (!c_.scheduler)
        return elapsedTime_;
    return media_rules::liveElapsedTime(isPlaying_, elapsedTime_, elapsedTimeAnchor_, c_.scheduler->now(), duration_);
}

std::optional<NowPlayingSource> MediaManager::activeSource() const
{
    return media_rules::activeSource(nowPlayingSources_, userPinnedClientID_, track_.appBundleId);
}

QString MediaManager::activeSourceID() const
{
    const auto s = activeSource();
    return s ? s->bundleIdentifier : QString();
}

QVariantList MediaManager::sourcesForViews() const
{
    QVariantList list;
    for (const NowPlayingSource& s : nowPlayingSources_)
        list << QVariantMap{{QStringLiteral("bundleIdentifier"), s.bundleIdentifier},
                            {QStringLiteral("displayName"), s.displayName},
                            {QStringLiteral("pid"), s.pid}};
    return list;
}

void MediaManager::pinSource(const QString& bundleIdentifier)
{
    setUserPinnedClientID(bundleIdentifier.isEmpty() ? std::nullopt : std::optional<QString>(bundleIdentifier));
}

void MediaManager::unpinSource()
{
    setUserPinnedClientID(std::nullopt);
}

void MediaManager::setPreferredMediaSource(MediaSource source)
{
    // Takes effect at once for commands and for the filter on reports, but the present controller
    // keeps the player it was made for until restartAdapter() or nudgePlayer() replaces it.
    preferredMediaSource_ = source;
}

// ---- intake ----------------------------------------------------------------------------

void MediaManager::setupControllerCallbacks()
{
    // A throttle for each controller, with no past run, so the first report after a restart isn't
    // held back.
    auto throttle = std::make_shared<TrackThrottle>();
    throttle->scheduler = c_.scheduler;
    QPointer<MediaManager> self(this);
    // Reads the shared slot when it runs, so a delayed run applies the newest accepted report
    // rather than the one that armed it.
    throttle->action = [self, last = lastReceivedReport_] {
        if (self && last->has_value())
            self->applyReport(**last);
    };
    throttle_ = throttle;
    if (!controller_)
        return;
    controller_->setOnReport([self](std::optional<NowPlayingReport> report) {
        if (self)
            self->handleReport(std::move(report));
    });
    controller_->setOnEnded([self] {
        if (!self)
            return;
        self->resetPlaybackState();
        // Leaves adapterRunning_ false, which is what lets a player that appears later restart the
        // adapter.
        self->stopAdapter();
    });
}

void MediaManager::handleReport(std::optional<NowPlayingReport> report)
{
    if (!report) {
        resetPlaybackState();
        return;
    }
    // Filtered before it is stored; otherwise a throttled run could apply a report from the wrong
    // player.
    if (!media_rules::acceptsReport(preferredMediaSource_, report->appBundleIdentifier))
        return;
    *lastReceivedReport_ = *report;
    TrackThrottle::run(throttle_, this);
    applyTiming(*report);
    refreshNowPlayingSources();
}

void MediaManager::applyTiming(const NowPlayingReport& report)
{
    setDuration(media_rules::durationSeconds(report));
    if (auto elapsed = report.currentElapsedTime(c_.scheduler->now()))
        setElapsedTime(*elapsed);
}

void MediaManager::applyReport(const NowPlayingReport& report)
{
    // Tests whether the play state is present, not whether it is true: a pause holds false and
    // goes on. The dereferences below rely on this.
    if (!report.playing) {
        resetPlaybackState();
        return;
    }
    const Track candidate = media_rules::trackFromReport(report);
    const bool playingChanged = isPlaying_ != *report.playing;
    const bool trackChanged = track_.shouldBeReplaced(candidate);
    if (!playingChanged && !trackChanged)
        return;
    if (trackChanged) {
        setTrack(candidate);
        armPlayerCheck();
        const QString key = track_.id();
        const QColor fallback = c_.fallbackColor;
        QPointer<MediaManager> self(this);
        // The colour may come after the track has changed again; the key taken after setTrack()
        // lets a late answer for an older track drop out.
        c_.averageColor(track_.albumArt, this, [self, key, fallback](std::optional<QColor> color) {
            if (self && self->track_.id() == key)
                self->setAlbumArtAverageColor(color.value_or(fallback));
        });
    }
    if (playingChanged)
        setIsPlaying(*report.playing);
    // Comes last because it reads both the track and the play state.
    updateMediaLiveActivity();
}

void MediaManager::refreshNowPlayingSources()
{
    if (!mrFunctionsAvailable())
        return;
    QPointer<MediaManager> self(this);
    c_.service->nowPlayingClients(this, [self](std::optional<QList<NowPlayingClient>> clients) {
        if (!self)
            return;
        QList<NowPlayingSource> sources;
        for (const NowPlayingClient& c : clients.value_or(QList<NowPlayingClient>())) {
            if (c.bundleIdentifier.isEmpty())
                continue;
            sources.append({c.bundleIdentifier, c.displayName.isEmpty() ? c.bundleIdentifier : c.displayName, c.pid});
        }
        const bool empty = sources.isEmpty();
        self->setNowPlayingSources(std::move(sources));
        // An empty answer, which a failed query also gives, leaves the pin alone; a list that has
        // sources but not the pinned one clears it.
        if (empty || !self->userPinnedClientID_)
            return;
        for (const NowPlayingSource& s : self->nowPlayingSources_)
            if (s.bundleIdentifier == *self->userPinnedClientID_)
                return;
        self->setUserPinnedClientID(std::nullopt);
    });
}

void MediaManager::updateMediaLiveActivity()
{
    if (!c_.liveActivities)
        return;
    if (track_ == Track::unknown()) {
        dropMediaLiveActivity();
        return;
    }
    // A known but paused track changes nothing here: the dismiss timer started by setIsPlaying()
    // takes the activity down later.
    if (isPlaying_)
        c_.liveActivities->setActiveAnimated(LiveActivity::media, true);
}

void MediaManager::dropMediaLiveActivity()
{
    if (!c_.liveActivities)
        return;
    c_.liveActivities->setActiveAnimated(LiveActivity::media, false);
}

// ---- player check ------------------------------------------------------------------------

void MediaManager::armPlayerCheck()
{
    cancelPlayerCheck();
    appCheckTimer_ = c_.scheduler->after(appCheckInterval, this, [this] { playerCheckTick(); });
}

void MediaManager::cancelPlayerCheck()
{
    if (appCheckTimer_ != Scheduler::kNoHandle)
        c_.scheduler->cancel(appCheckTimer_);
    appCheckTimer_ = Scheduler::kNoHandle;
}

void MediaManager::playerCheckTick()
{
    // Repeating: armed again before the check, which may end it.
    appCheckTimer_ = c_.scheduler->after(appCheckInterval, this, [this] { playerCheckTick(); });
    checkPlayerStillRunning();
}

void MediaManager::checkPlayerStillRunning()
{
    const double now = c_.scheduler->now();
    // Limits the checks across re-armed timers; the tick has already armed the next one, so
    // returning here doesn't end the chain.
    if (now - lastAppCheck_ < appCheckInterval)
        return;
    lastAppCheck_ = now;
    const QString name = track_.appName;
    // Without a service the player counts as gone. An empty name skips the reset but still ends
    // the checks and the adapter.
    if (!name.isEmpty() && c_.service && c_.service->isAppRunning(name))
        return;
    if (!name.isEmpty())
        resetPlaybackState();
    cancelPlayerCheck();
    stopAdapter();
}

// ---- commands and adapter life ---------------------------------------------------------------

void MediaManager::sendCommand(PlayerCommand command)
{
    // System-wide commands go to the followed controller; otherwise they go by name to the
    // preferred player, whatever the controller follows, and are dropped when it can't be reached.
    if (preferredMediaSource_ == MediaSource::systemWide) {
        if (!controller_)
            return;
        switch (command) {
        case PlayerCommand::playPause:
        case PlayerCommand::play: controller_->togglePlayPause(); break;
        case PlayerCommand::next: controller_->playNext(); break;
        case PlayerCommand::previous: controller_->playPrevious(); break;
        }
        return;
    }
    const QString player = media_rules::playerFor(preferredMediaSource_);
    if (player.isEmpty() || !c_.service || !c_.service->sendCommand(player, command))
        qCInfo(lcMedia) << "no player reachable for the preferred media source; command dropped";
}

void MediaManager::playPause()
{
    sendCommand(PlayerCommand::playPause);
}

void MediaManager::nextTrack()
{
    sendCommand(PlayerCommand::next);
}

void MediaManager::previousTrack()
{
    sendCommand(PlayerCommand::previous);
}

void MediaManager::seek(double seconds)
{
    // NaN has to be refused here: std::max(0.0, NaN) gives 0 and would jump to the start. Negative
    // times are clamped to 0.
    if (!std::isfinite(seconds) || !controller_)
        return;
    controller_->seek(std::max(0.0, seconds));
}

void MediaManager::stopAdapter()
{
    if (controller_)
        controller_->stop();
    adapterRunning_ = false;
}

void MediaManager::restartAdapter()
{
    resetPlaybackState();
    startFreshController(std::nullopt);
}

// Unlike restartAdapter() it keeps the present state. Without a name it falls back on the
// preferred player, and when that has none either it is a plain fresh start.
void MediaManager::nudgePlayer(const std::optional<QString>& appName)
{
    std::optional<QString> target = appName;
    if (!target || target->isEmpty()) {
        const QString player = media_rules::playerFor(preferredMediaSource_);
        target = player.isEmpty() ? std::nullopt : std::optional<QString>(player);
    }
    startFreshController(target);
}

// The old controller stops now; its successor is made and started on the next turn, and
// only the latest of several quick restarts makes one.
void MediaManager::startFreshController(std::optional<QString> playWhenAvailable)
{
    stopAdapter();
    // Two restarts in one turn count 1 and 2; the first callback then sees 2 and leaves.
    const std::uint64_t generation = ++controllerGeneration_;
    c_.scheduler->after(0.0, this, [this, generation, playWhenAvailable] {
        if (generation != controllerGeneration_)
            return;
        if (!c_.service)
            return;
        controller_ = c_.service->makeController(media_rules::playerFor(preferredMediaSource_));
        setupControllerCallbacks();
        controller_->start();
        adapterRunning_ = true;
        if (playWhenAvailable) {
            // One play, not a toggle: a player that is already playing stays so.
            c_.service->playWhenAvailable(*playWhenAvailable);
            updateMediaLiveActivity();
        } else if (!(track_ == Track::unknown())) {
            updateMediaLiveActivity();
        }
    });
}

void MediaManager::resetPlaybackState()
{
    setTrack(Track::unknown());
    setAlbumArtAverageColor(c_.fallbackColor);
    setIsPlaying(false);
    setElapsedTime(0.0);
    setDuration(std::nullopt);
    setNowPlayingSources({});
    setUserPinnedClientID(std::nullopt);
    // setIsPlaying(false) may just have started the dismiss timer; this takes the activity down
    // without waiting for it.
    dropMediaLiveActivity();
}

// ---- setters ------------------------------------------------------------------------------

void MediaManager::setElapsedTime(double seconds)
{
    const double now = c_.scheduler->now();
    // The anchor counts as a change too, since live time is worked out from both: 30 s reported
    // again two seconds later means 30 now, not 32.
    const bool changed = seconds != elapsedTime_ || now != elapsedTimeAnchor_;
    elapsedTime_ = seconds;
    elapsedTimeAnchor_ = now;
    if (changed)
        Q_EMIT elapsedTimeChanged();
}

void MediaManager::setDuration(std::optional<double> seconds)
{
    if (seconds == duration_)
        return;
    duration_ = seconds;
    Q_EMIT durationChanged();
}

void MediaManager::setIsPlaying(bool playing)
{
    if (playing == isPlaying_)
        return;
    // Runs on a real change alone, so repeated pauses don't extend the timeout; playing again
    // cancels it. The 10 s stand in when no setting is supplied, still passed through the same
    // rule.
    if (!playing) {
        const double timeout = media_rules::inactivityTimeout(
            c_.inactivityTimeoutInSecs ? c_.inactivityTimeoutInSecs() : 10.0);
        if (c_.scheduleNamedTimer) {
            QPointer<MediaManager> self(this);
            c_.scheduleNamedTimer(kDismissTimer, timeout, [self] {
                if (self)
                    self->dropMediaLiveActivity();
            });
        }
    } else if (c_.cancelNamedTimer) {
        c_.cancelNamedTimer(kDismissTimer);
    }
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
}

void MediaManager::setTrack(const Track& track)
{
    const bool changed = !(track == track_);
    track_ = track;
    if (changed)
        Q_EMIT trackChanged();
    noteActiveSource();
}

void MediaManager::setAlbumArtAverageColor(const QColor& color)
{
    if (color == albumArtAverageColor_)
        return;
    albumArtAverageColor_ = color;
    Q_EMIT albumArtAverageColorChanged();
}

void MediaManager::setNowPlayingSources(QList<NowPlayingSource> sources)
{
    const bool changed = sources != nowPlayingSources_;
    nowPlayingSources_ = std::move(sources);
    if (changed)
        Q_EMIT nowPlayingSourcesChanged();
    noteActiveSource();
}

void MediaManager::setUserPinnedClientID(std::optional<QString> id)
{
    if (id == userPinnedClientID_)
        return;
    userPinnedClientID_ = std::move(id);
    Q_EMIT userPinnedClientIDChanged();
    noteActiveSource();
}

void MediaManager::noteActiveSource()
{
    // The active source follows from the list, the pin and the track's app, so the setters of all
    // three come here. Only identifiers are compared: a new display name or pid alone does not
    // emit.
    const auto s = activeSource();
    const std::optional<QString> id = s ? std::optional<QString>(s->bundleIdentifier) : std::nullopt;
    if (id == activeSourceSeen_)
        return;
    activeSourceSeen_ = id;
    Q_EMIT activeSourceChanged();
}

} // namespace tarvik
