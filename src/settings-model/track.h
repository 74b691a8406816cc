#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tarvik {

// An installed application as the application lookup describes it; the lookup itself
// fills it in.
struct SystemAppMeta {
    QString bundleId;
    QString name;
    QImage icon;
};

// The now-playing item. Equality and hashing rest on id() alone.
struct Track {
    QString title;
    QString artist;
    QString album;
    QString appName;
    std::optional<bool> loved;
    SystemAppMeta mediaApp;
    QImage albumArt;
    std::optional<QString> browserBundleId;
    QString appBundleId;

    QString artworkKey() const;
    QString id() const;
    // Asked of the current track with a newly read one.
    bool shouldBeReplaced(const Track& by) const;

    static Track empty() { return {}; }
    // "Unknown Title", "Unknown Artist", "Unknown Album": the "nothing is playing" track.
    static const Track& unknown();

    friend bool operator==(const Track& a, const Track& b) { return a.id() == b.id(); }
};

size_t qHash(const Track& track, size_t seed = 0);

} // namespace tarvik
