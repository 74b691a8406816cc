/*
 * Gives the QML media views their values and click actions, and hands the outside work to injected
 * collaborators. Icon lookups, the player scan and the search for an installed application answer
 * later on the GUI thread; the first two then change members here and emit a signal, so that
 * bindings read again. The collaborator functions are tested before use, and an unset one skips
 * its step. The pending icon ids, the counter, the volume and the scan result belong to the GUI
 * thread.
 */
#include "media_views.h"

#include "media/application_icons.h"
#include "media/audio_bars.h"
#include "media/now_playing_rules.h"
#include "settings-model/model_enums.h"
#include "ui-kit/motion/spring.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// The track buttons' skip: response 0.4 s, damping fraction 0.6.
constexpr Spring kSkipSpring{0.4, 0.6};

// QEasingCurve takes a plain function pointer, so the spring is a file constant and not a capture.
// Progress is scaled back to the spring's own time: 0.5 asks for its value at half the settling
// duration. The ends are pinned so that the curve starts at exactly 0 and lands on exactly 1.
qreal skipProgress(qreal progress)
{
    static const double duration = kSkipSpring.settlingDuration();
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    return kSkipSpring.value(progress * duration);
}

} // namespace

MediaViews::MediaViews(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators))
{
}

QImage MediaViews::sourceIcon(const QString& desktopId) const
{
    // Null stands both for an application without an icon and for a lookup still running; asking
    // here also starts that lookup.
    const QImage icon = appIcon(desktopId);
    if (!icon.isNull())
        return icon;
    static const QImage standIn(QStringLiteral(":/tarvik/symbols/music.note.png"));
    return standIn;
}

QImage MediaViews::appIcon(const QString& desktopId) const
{
    if (desktopId.isEmpty() || !c_.icons)
        return QImage();
    // A cached answer is returned even when its image is null, so a lookup that found nothing is
    // not started again.
    if (const std::optional<QImage> icon = c_.icons->cached(desktopId))
        return *icon;
    // Desktop entries and icon files are read from disk: never on the GUI thread.
    if (loadingIcons_.contains(desktopId))
        return QImage();
    // The id stays in the set until iconLoaded removes it, so repeated reads by bindings start a
    // single job.
    loadingIcons_.insert(desktopId);
    ApplicationIconCache* icons = c_.icons;
    // The job can outlive this object, so it carries a guarded pointer instead of `this`. The icon
    // cache is captured raw and must live until the job ends.
    const QPointer<MediaViews> self(const_cast<MediaViews*>(this));
    QThreadPool::globalInstance()->start([icons, desktopId, self] {
        icons->cachedApplicationIcon(desktopId);
        // The views are looked at only back on the GUI thread, where they live.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, desktopId] {
            if (self)
                self->iconLoaded(desktopId);
        }, Qt::QueuedConnection);
    });
    return QImage();
}

void MediaViews::iconLoaded(const QString& desktopId)
{
    loadingIcons_.remove(desktopId);
    // Counts finished lookups, with or without an icon, so the value differs each time and
    // bindings on it run again.
    ++iconsLoaded_;
    Q_EMIT iconsLoadedChanged();
}

void MediaViews::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    // Clamped before the comparison: 1.3 while the volume is already 1 changes nothing and emits
    // nothing.
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume_ == volume)
        return;
    volume_ = volume;
    Q_EMIT volumeChanged();
}

QColor MediaViews::tint(const QColor& average, bool automaticallyColored) const
{
    // The model holds the fallback itself while there is no cover.
    const bool none = !average.isValid() || average == c_.nonShockingWhite;
    return audioAnimationTint(none ? std::nullopt : std::optional<QColor>(average), automaticallyColored,
                              c_.nonShockingWhite);
}

QString MediaViews::effectOf(const QVariant& effect)
{
    const auto known = json::fromRawValue<MediaLiveActivityEffectEnum>(effect.toString());
    return QString::fromLatin1(json::rawValue(known.value_or(MediaLiveActivityEffectEnum::audioSpectrograph)));
}

void MediaViews::openPlayer()
{
    if (!c_.shared)
        return;
    const Track& track = c_.shared->track();
    if (track == Track::unknown())
        return;
    const media_rules::PlayerToOpen plan = media_rules::playerToOpen(track.browserBundleId, track.appBundleId);
    // A false answer means that the player no longer runs, and falls through to the installed
    // candidates.
    if (!plan.running.isEmpty() && c_.raisePlayer && c_.raisePlayer(plan.running))
        return;
    if (plan.candidates.isEmpty() || !c_.findInstalledApp || !c_.openApp)
        return;
    // The callback holds its own copy of the opener and needs no member when the answer arrives.
    c_.findInstalledApp(plan.candidates, this, [open = c_.openApp](const QString& id) {
        if (!id.isEmpty())
            open(id);
    });
}

void MediaViews::scanPlayersOnce()
{
    if (scanStarted_ || !c_.scanPlayers)
        return;
    // Set before the scan starts, so a call made while it is still running does not start another.
    scanStarted_ = true;
    c_.scanPlayers(this, [this](QList<media_rules::InstalledPlayer> found) {
        players_ = media_rules::playersToShow(std::move(found));
        if (!players_.isEmpty())
            Q_EMIT installedPlayersChanged();
    });
}

QVariantList MediaViews::installedPlayers() const
{
    QVariantList list;
    for (const media_rules::InstalledPlayer& p : players_)
        list.append(QVariantMap{{QStringLiteral("id"), p.desktopId},
                                {QStringLiteral("name"), p.name},
                                {QStringLiteral("icon"), p.icon}});
    return list;
}

void MediaViews::startPlayer(const QString& desktopId, const QString& name)
{
    // The model is asked first, so it is already waiting for the player when that starts. An empty
    // name or id skips just its own half.
    if (c_.shared && !name.isEmpty())
        c_.shared->nudgePlayer(name);
    if (c_.openApp && !desktopId.isEmpty())
        c_.openApp(desktopId);
}

void MediaViews::openWebVideo()
{
    if (c_.shared)
        c_.shared->restartAdapter();
    if (c_.openUrl)
        c_.openUrl(kWebVideoUrl);
}

double MediaViews::tileWidth(double cells) const
{
    // The Nook row lays its cells out 1 to 100 cells wide whatever is stored; the tile
    // fills the cell it is given.
    if (std::isnan(cells))
        cells = 1;
    // 3 cells give 150, 0 gives 50 and 250 gives 5000. NaN had to go first, because std::clamp
    // would let it through.
    return std::clamp(cells, 1.0, 100.0) * 50;
}

MediaControls* MediaViews::controls(MediaManager* mediaControls, QObject* owner) const
{
    if (!mediaControls || !c_.shared)
        return nullptr;
    auto* controls = new MediaControls(*mediaControls, *c_.shared, c_.haptics, c_.disableHaptics, owner);
    // With an owner, the QObject parent deletes the controls; without one, the QML garbage
    // collector must.
    QJSEngine::setObjectOwnership(controls, owner ? QJSEngine::CppOwnership : QJSEngine::JavaScriptOwnership);
    return controls;
}

QVariantMap MediaViews::trianglePose(int triangle, bool moved, bool hovering) const
{
    const auto which = triangle == 0 ? TrackTriangle::incoming
                       : triangle == 1 ? TrackTriangle::lead
                                       : TrackTriangle::trailing;
    const TrackTrianglePose pose = trackTrianglePose(which, moved, hovering);
    return {{QStringLiteral("scale"), pose.scale},
            {QStringLiteral("offset"), pose.offset},
            {QStringLiteral("opacity"), pose.opacity},
            {QStringLiteral("fillAlpha"), pose.fillAlpha}};
}

QRectF MediaViews::videoFrame(QSizeF view, QSizeF video, double anchor) const
{
    // QML has no std::optional, so an absent frame travels as an invalid rectangle.
    return anchoredVideoFrame(view, video, anchor).value_or(QRectF());
}

AVLooperPlayer* MediaViews::loopingPlayer(const QUrl& url, QObject* owner) const
{
    auto* player = AVLooperPlayer::loopingPlayer(url, owner);
    if (player)
        QJSEngine::setObjectOwnership(player, owner ? QJSEngine::CppOwnership : QJSEngine::JavaScriptOwnership);
    return player;
}

QEasingCurve MediaViews::skipEasing() const
{
    QEasingCurve curve;
    curve.setCustomType(&skipProgress);
    return curve;
}

int MediaViews::skipDuration() const
{
    // Seconds to whole milliseconds, from the same settling duration that skipProgress scales by;
    // the two must agree for the spring to run at its real speed.
    return int(std::lround(kSkipSpring.settlingDuration() * 1000));
}

} // namespace tarvik
