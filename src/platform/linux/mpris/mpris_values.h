#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tarvik::linux_platform::mpris {

// Values read from a player on the bus. A player is untrusted: every value is type-checked
// before it is unpacked; a wrong type counts as absent, texts are capped and cleaned,
// numbers clamped.

constexpr int kMaxTextLength = 512;
constexpr qint64 kMaxMicroseconds = 100LL * 24 * 3600 * 1000000; // 100 days

enum class Status { playing, paused, stopped };

struct Metadata {
    std::optional<QString> trackId; // object path
    std::optional<QString> title;
    std::optional<QString> artist; // artists joined by ", "
    std::optional<QString> album;
    std::optional<qint64> lengthMicroseconds;
    std::optional<QString> artUrl;

    bool operator==(const Metadata&) const = default;
};

// Drops control and bidirectional-override characters, caps the length.
QString cleanText(const QString& text);

// An `a{sv}` dictionary; none for any other signature.
std::optional<QVariantMap> variantMap(const QVariant& value);
std::optional<QString> text(const QVariant& value);
std::optional<QStringList> texts(const QVariant& value);
// A whole number of microseconds, clamped to 0..kMaxMicroseconds.
std::optional<qint64> microseconds(const QVariant& value);
std::optional<double> rate(const QVariant& value);
std::optional<Status> status(const QVariant& value);
std::optional<Metadata> metadata(const QVariant& value);

// Cover art from a `file:` URL (a regular file, opened without blocking, size capped) or a
// `data:` URL (capped before decoding), scaled to fit `maxSide`. Other schemes are not
// fetched. Blocking: run it off the GUI thread.
QImage loadArt(const QString& url, int maxSide = 256);

} // namespace tarvik::linux_platform::mpris
