#pragma once

#include "settings-model/model_enums.h"
#include "settings-model/track.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

struct NowPlayingReport;

// One application that reports now-playing information; equal to another by bundle
// identifier alone.
struct NowPlayingSource {
    QString bundleIdentifier;
    QString displayName;
    qint32 pid = 0;

    friend bool operator==(const NowPlayingSource& a, const NowPlayingSource& b)
    {
        return a.bundleIdentifier == b.bundleIdentifier;
    }
};

namespace media_rules {

// The browser an application name stands for. Keywords match whole words only, so a
// "Podcast Editor" is no Tor browser and "Knowledge" no Edge.
std::optional<QString> browserBundleIdentifier(const QString& appName);

// The desktop entry ids, native first then sandboxed, that a browser identifier stands for
// here; empty for one without a Linux build.
QStringList browserDesktopIds(const QString& browserBundleId);

// What a click on the cover opens: the player that reports the track while it runs, else the
// first installed of `candidates` (the browser's entries before the player's own id).
struct PlayerToOpen {
    QString running;
    QStringList candidates;
};
PlayerToOpen playerToOpen(const std::optional<QString>& browserBundleId, const QString& appBundleId);

// A known music player: its desktop entry ids here, native first then sandboxed; none
// for a player without a Linux build.
struct KnownPlayer {
    QString bundleId;
    QStringList desktopIds;
};
// In the order they are looked for.
const QList<KnownPlayer>& knownPlayers();

// A known player found installed.
struct InstalledPlayer {
    QString desktopId;
    QString name;
    QImage icon;
};
// The empty face's players: the first three by plain name order.
QList<InstalledPlayer> playersToShow(QList<InstalledPlayer> found);

// Whether a report from `bundleIdentifier` counts for the preferred player; a report
// without one always counts.
bool acceptsReport(MediaSource preferred, const std::optional<QString>& bundleIdentifier);

// The player reached for `source`'s commands when it is not system-wide: its bus-name
// suffix, empty when no Linux player stands for it.
QString playerFor(MediaSource source);

// A report turned into a track (absent texts become empty).
Track trackFromReport(const NowPlayingReport& report);

// The position `seconds since anchor` later: finite, in 0..duration.
double liveElapsedTime(bool playing, double elapsedTime, double elapsedTimeAnchor, double now,
                       std::optional<double> duration);

// The duration a report gives, in seconds: absent unless positive and finite.
std::optional<double> durationSeconds(const NowPlayingReport& report);

// The source shown as current.
std::optional<NowPlayingSource> activeSource(const QList<NowPlayingSource>& sources,
                                             const std::optional<QString>& pinned,
                                             const QString& trackAppBundleId);

// The dismissal delay in seconds: the default for a negative or non-finite value, at
// most one day.
double inactivityTimeout(double configured);

// The average colour of an image, premultiplied components; none for a null image.
std::optional<QColor> averageColor(const QImage& image);

} // namespace media_rules
} // namespace tarvik
