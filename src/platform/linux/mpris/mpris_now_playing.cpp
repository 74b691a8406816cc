/*
 * Reports and controls media players through a PlayerDirectory that the service owns and its
 * controllers share. From start to stop, a controller reacts to the directory's changes by asking
 * it for the chosen player and reporting that player's state. Commands look the player up afresh
 * and go out by bus name, so no player pointer is kept between calls. The service also lists the
 * players, raises their windows and can hold one play request until a matching player turns up.
 */
#include "mpris_now_playing.h"

#include "platform/linux/mpris/mpris_player_directory.h"
#include "platform/scheduler.h"

#include <QDBusObjectPath>
#include <QLoggingCategory>

#include <cmath>

namespace tarvik::linux_platform::mpris {

namespace {

QString methodOf(PlayerCommand command)
{
    switch (command) {
    case PlayerCommand::playPause: return QStringLiteral("PlayPause");
    case PlayerCommand::play: return QStringLiteral("Play");
    case PlayerCommand::next: return QStringLiteral("Next");
    case PlayerCommand::previous: return QStringLiteral("Previous");
    }
    // Reached only by a value outside the four commands.
    return QString();
}

// Moves `player` to `seconds`: by track id when it has one, else relative to where it is.
void seekPlayer(PlayerDirectory& directory, const Player& player, double seconds)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (!std::isfinite(seconds))
        return;
    // Clamped as seconds, then scaled to microseconds: 12.5 gives 12500000, and -3 gives 0.
    const qint64 target = qint64(std::clamp(seconds, 0.0, double(kMaxMicroseconds) / 1e6) * 1e6);
    // QDBusObjectPath empties itself when given an invalid path, so the comparison fails for such
    // an id. An empty id would compare equal and needs its own test.
    if (player.metadata.trackId && QDBusObjectPath(*player.metadata.trackId).path() == *player.metadata.trackId
        && !player.metadata.trackId->isEmpty()) {
        directory.callPlayer(player.busName, QStringLiteral("SetPosition"),
                             {QVariant::fromValue(QDBusObjectPath(*player.metadata.trackId)), QVariant::fromValue(target)});
        return;
    }
    // Seek takes an offset: from 45 s to 60 s it is 15000000, and backwards it is negative. An
    // unknown position counts as 0.
    const double now = player.positionSeconds(directory.scheduler().now()).value_or(0.0);
    directory.callPlayer(player.busName, QStringLiteral("Seek"), {QVariant::fromValue(target - qint64(now * 1e6))});
}

} // namespace

// ---- controller ---------------------------------------------------------------------------

MprisNowPlayingController::MprisNowPlayingController(PlayerDirectory& directory, QString onlyPlayer)
    : directory_(&directory), onlyPlayer_(std::move(onlyPlayer))
{
}

MprisNowPlayingController::~MprisNowPlayingController() = default;

void MprisNowPlayingController::start()
{
    // A second start must not connect again, or each change would be reported twice.
    if (running_ || !directory_)
        return;
    running_ = true;
    connect(directory_, &PlayerDirectory::playerChanged, this, &MprisNowPlayingController::follow);
    connect(directory_, &PlayerDirectory::playerRemoved, this, &MprisNowPlayingController::follow);
    connect(directory_, &PlayerDirectory::connectionLost, this, [this] {
        if (running_)
            ended();
    });
    directory_->start();
    // Players known already are reported on the next turn, as a fresh stream.
    QMetaObject::invokeMethod(this, &MprisNowPlayingController::follow, Qt::QueuedConnection);
}

void MprisNowPlayingController::stop()
{
    // A follow still queued from start sees this flag and does nothing. Dropping the connections
    // lets a later start make them afresh.
    running_ = false;
    if (directory_)
        disconnect(directory_, nullptr, this, nullptr);
}

const Player* MprisNowPlayingController::chosen() const
{
    return directory_ ? directory_->systemWidePlayer(onlyPlayer_) : nullptr;
}

void MprisNowPlayingController::follow()
{
    if (!running_)
        return;
    const Player* p = chosen();
    if (!p) {
        followed_.clear();
        // The loss of a player is reported once; a controller that has reported none stays silent.
        if (reportedSomething_) {
            reportedSomething_ = false;
            report(std::nullopt);
        }
        return;
    }
    followed_ = p->busName;
    reportedSomething_ = true;
    report(reportOf(*p));
}

NowPlayingReport MprisNowPlayingController::reportOf(const Player& p) const
{
    // What the player has not told leaves the field at its default, so an unknown status is not
    // passed off as paused.
    NowPlayingReport r;
    r.title = p.metadata.title;
    r.artist = p.metadata.artist;
    r.album = p.metadata.album;
    if (p.status)
        r.playing = *p.status == Status::playing;
    // A length of zero or less counts as unknown.
    if (p.metadata.lengthMicroseconds && *p.metadata.lengthMicroseconds > 0)
        r.durationMicroseconds = double(*p.metadata.lengthMicroseconds);
    if (!p.identity.isEmpty())
        r.appName = p.identity;
    r.appBundleIdentifier = directory_->sourceId(p);
    r.artworkImage = p.art;
    // Position, anchor and rate are set together or not at all. The position is in seconds, unlike
    // the duration above: 90500000 becomes 90.5.
    if (p.positionMicroseconds) {
        r.position = double(*p.positionMicroseconds) / 1e6;
        r.positionAnchor = p.positionAnchor;
        r.rate = p.rate;
    }
    return r;
}

void MprisNowPlayingController::togglePlayPause()
{
    // Acts on the player chosen at this moment, which may differ from the one last reported. With
    // none, nothing is sent.
    if (const Player* p = chosen())
        directory_->callPlayer(p->busName, QStringLiteral("PlayPause"));
}

void MprisNowPlayingController::playNext()
{
    if (const Player* p = chosen())
        directory_->callPlayer(p->busName, QStringLiteral("Next"));
}

void MprisNowPlayingController::playPrevious()
{
    if (const Player* p = chosen())
        directory_->callPlayer(p->busName, QStringLiteral("Previous"));
}

void MprisNowPlayingController::seek(double seconds)
{
    if (const Player* p = chosen())
        seekPlayer(*directory_, *p, seconds);
}

// ---- service ------------------------------------------------------------------------------

MprisNowPlayingService::MprisNowPlayingService(QDBusConnection bus, Scheduler& scheduler, QObject* parent)
    : QObject(parent), directory_(std::make_unique<PlayerDirectory>(std::move(bus), scheduler))
{
    // Each change of a player gives a waiting play request another try.
    connect(directory_.get(), &PlayerDirectory::playerChanged, this, &MprisNowPlayingService::tryPendingPlay);
    connect(directory_.get(), &PlayerDirectory::playerAppeared, this, [this] { playerAppeared(); });
}

MprisNowPlayingService::~MprisNowPlayingService() = default;

bool MprisNowPlayingService::isLoaded() const
{
    return directory_->isConnected();
}

std::unique_ptr<NowPlayingController> MprisNowPlayingService::makeController(const QString& onlyPlayer)
{
    // The controller works on this service's directory and does not own it.
    return std::make_unique<MprisNowPlayingController>(*directory_, onlyPlayer);
}

void MprisNowPlayingService::nowPlayingClients(QObject* context,
                                               std::function<void(std::optional<QList<NowPlayingClient>>)> answer)
{
    QList<NowPlayingClient> clients;
    // No connection answers with no list at all, which differs from the empty list of a bus
    // without players. Both answers are queued, so neither comes inside the call.
    if (!directory_->isConnected()) {
        QMetaObject::invokeMethod(context, [answer] { answer(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Two instances of one application are two sources.
    for (const Player* p : directory_->players())
        clients.append({directory_->sourceId(*p), p->identity, p->pid});
    QMetaObject::invokeMethod(context, [answer, clients] { answer(clients); }, Qt::QueuedConnection);
}

void MprisNowPlayingService::setElapsedTime(double seconds)
{
    if (const Player* p = directory_->systemWidePlayer())
        seekPlayer(*directory_, *p, seconds);
}

bool MprisNowPlayingService::isAppRunning(const QString& name) const
{
    // Part of the name is enough, with case respected: "Play" matches "My Player", "play" does
    // not.
    for (const Player* p : directory_->players())
        if (p->identity.contains(name))
            return true;
    return false;
}

bool MprisNowPlayingService::sendCommand(const QString& player, PlayerCommand command)
{
    const Player* p = directory_->systemWidePlayer(player);
    if (!p)
        return false;
    // The result of the call is not looked at: true means that a player was found, not that it
    // obeyed.
    directory_->callPlayer(p->busName, methodOf(command));
    return true;
}

bool MprisNowPlayingService::raisePlayer(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return false;
    // The source's id, else a bus-name suffix: a second instance is never taken for the first.
    const Player* found = nullptr;
    // All ids are tried before any suffix, so an early player with a matching suffix cannot win
    // over a later one with the right id. Within a pass the first match stays.
    for (const Player* p : directory_->players())
        if (!found && directory_->sourceId(*p) == bundleIdentifier)
            found = p;
    for (const Player* p : directory_->players())
        if (!found && p->busSuffix() == bundleIdentifier)
            found = p;
    if (!found)
        return false;
    if (found->canRaise)
        directory_->raise(found->busName);
    else if (found->pid > 0 && activateWindow_)
        activateWindow_(found->pid);
    // Running, with or without a window to show: never started a second time.
    return true;
}

void MprisNowPlayingService::playWhenAvailable(const QString& name)
{
    // A new name replaces one still waiting. It is stored before the start, so that any change
    // reported from then on finds it; the direct try covers players known already.
    pendingPlay_ = name;
    directory_->start();
    tryPendingPlay();
}

void MprisNowPlayingService::tryPendingPlay()
{
    if (pendingPlay_.isEmpty())
        return;
    for (const Player* p : directory_->players()) {
        if (p->identity.isEmpty() && p->desktopEntry.isEmpty())
            continue; // not read yet
        // The bus suffix and the application id must match in full, the identity only in part.
        if (p->busSuffix() == pendingPlay_ || p->appId() == pendingPlay_ || p->identity.contains(pendingPlay_)) {
            // Cleared before the call, so that changes caused by Play find nothing waiting and do
            // not send it again.
            pendingPlay_.clear();
            directory_->callPlayer(p->busName, QStringLiteral("Play"));
            return;
        }
    }
}

} // namespace tarvik::linux_platform::mpris
