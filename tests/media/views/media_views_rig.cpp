/*
 * Builds one media model and its views on fake services and virtual time, and supplies the
 * shared() accessors so that code asking for the shared objects gets these. The send functions
 * push a report through the fake service and then advance the clock, so the model has taken it up
 * when they return. What the views ask of the player is read back from the service's log.
 */
#include "media_views_rig.h"

#include <QCoreApplication>
#include <QThread>

namespace tarvik {

MediaManager& MediaManager::shared() { return testing::MediaViewsRig::instance().model(); }
MediaViews& MediaViews::shared() { return testing::MediaViewsRig::instance().views(); }

namespace testing {

// Notes any lookup made on the GUI thread. The flag is atomic because lookups may come from other
// threads, and it stays set once raised, since clear() leaves it alone.
QImage MediaViewsRig::GreenIcons::icon(const QString& desktopId) const
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        onGuiThread = true;
    if (desktopId.startsWith(QLatin1String("org.none.")))
        return QImage();
    QImage icon(40, 40, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::green);
    return icon;
}

MediaViewsRig& MediaViewsRig::instance()
{
    // Never deleted, so the rig is not torn down during static destruction, after the application
    // object has gone.
    static auto* rig = new MediaViewsRig;
    return *rig;
}

// Must not reach either shared() accessor, directly or through what it builds: instance() would be
// entered again while its static is still being initialised.
MediaViewsRig::MediaViewsRig()
{
    MediaManager::Collaborators c;
    c.scheduler = &scheduler_;
    c.service = &service_;
    model_ = std::make_unique<MediaManager>(std::move(c));
    scheduler_.runPending();
    MediaViews::Collaborators v;
    v.shared = model_.get();
    v.haptics = &haptics_;
    // Reads the flag at each call, so a test can switch haptics off after the views exist.
    v.disableHaptics = [this] { return hapticsOff; };
    v.nonShockingWhite = QColor(236, 236, 240);
    v.scheduler = &scheduler_;
    // Takes the midpoint to keep runs repeatable: 0 and 5 always give 2.
    v.random = [](int lo, int hi) { return (lo + hi) / 2; };
    v.icons = &icons_;
    views_ = std::make_unique<MediaViews>(std::move(v));
    clear();
}

QStringList MediaViewsRig::commands() const
{
    QStringList sent;
    for (const QString& line : service_.log) {
        // "toggle 1", "next 1", "previous 1": the verb is what the player was asked.
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        if (verb == QLatin1String("toggle") || verb == QLatin1String("next") || verb == QLatin1String("previous"))
            sent << verb;
    }
    return sent;
}

// Sends a whole new report with only title and state set, so details from an earlier sendTrack are
// not repeated in it.
void MediaViewsRig::setPlaying(bool playing)
{
    NowPlayingReport r;
    r.title = QStringLiteral("song");
    r.playing = playing;
    service_.current()->send(r);
    scheduler_.advance(MediaManager::trackUpdateInterval);
}

void MediaViewsRig::sendTrack(const QString& title, const QColor& cover, const QString& album, double durationSeconds,
                              const QString& appId)
{
    NowPlayingReport r;
    r.title = title;
    if (!appId.isEmpty())
        r.appBundleIdentifier = appId;
    // A negative duration leaves the length unset, while 0 is sent as a real length of zero.
    if (durationSeconds >= 0)
        r.durationMicroseconds = durationSeconds * 1e6;
    if (!album.isEmpty())
        r.album = album;
    r.playing = true;
    if (cover.isValid()) {
        r.artworkImage = QImage(16, 16, QImage::Format_ARGB32);
        r.artworkImage.fill(cover);
    }
    service_.current()->send(r);
    scheduler_.advance(MediaManager::trackUpdateInterval);
}

void MediaViewsRig::sendNothing()
{
    service_.current()->send(std::nullopt);
    scheduler_.advance(MediaManager::trackUpdateInterval);
}

void MediaViewsRig::setSources(const QStringList& desktopIds)
{
    QList<NowPlayingClient> clients;
    // The name is the part after the last dot, and the number counts up from 100: "org.none.foo"
    // listed first gives "foo" and 100.
    for (const QString& id : desktopIds)
        clients.append({id, id.section(QLatin1Char('.'), -1), qint32(clients.size() + 100)});
    service_.clients = clients;
    sendTrack(QStringLiteral("song"), QColor());
    scheduler_.advance(0);
}

// Resets only what tests count or switch; the current track, the sources and the virtual time stay
// as they are.
void MediaViewsRig::clear()
{
    service_.log.clear();
    haptics_.count = 0;
    hapticsOff = false;
}

} // namespace testing
} // namespace tarvik
