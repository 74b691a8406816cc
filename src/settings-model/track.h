#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace tarvik {

// An installed application as the application lookup describes it: its desktop entry id,
// display name and a 128 × 128 icon. The empty value stands for "not found".
struct SystemAppMeta {
    QString bundleId;
    QString name;
    QImage icon;

    bool operator==(const SystemAppMeta& other) const { return bundleId == other.bundleId; }
    bool operator<(const SystemAppMeta& other) const { return name < other.name; }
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
