#include "track.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace tarvik {

namespace {

constexpr QChar unitSeparator(0x1f);
constexpr QChar escapeChar(0x1b);

// Joins the parts so that different parts always give different text: "ab" + "c" and
// "a" + "bc" differ. Track texts come from outside and may themselves hold the
// separator, so it is escaped inside a part.
QString joinParts(std::initializer_list<QString> parts)
{
    QString out;
    bool first = true;
    for (const QString& part : parts) {
        if (!first)
            out += unitSeparator;
        first = false;
        for (QChar c : part) {
            if (c == escapeChar) {
                out += escapeChar;
                out += escapeChar;
            } else if (c == unitSeparator) {
                out += escapeChar;
                out += QLatin1Char('_');
            } else {
                out += c;
            }
        }
    }
    return out;
}

// Shortest text that reads back as the same number, always with a fractional part:
// 600 gives "600.0", 0.5 gives "0.5".
QString decimalText(qreal v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(v) && !s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

QString lovedText(const std::optional<bool>& loved)
{
    if (!loved)
        return QStringLiteral("loved:unknown");
    return *loved ? QStringLiteral("loved:yes") : QStringLiteral("loved:no");
}

bool isValidImage(const QImage& image)
{
    return !image.isNull();
}

QString songText(const Track& t)
{
    return joinParts({t.title, t.artist, t.album, lovedText(t.loved)});
}

} // namespace

QString Track::artworkKey() const
{
    const QSizeF points = albumArt.isNull() ? QSizeF(0, 0) : albumArt.deviceIndependentSize();
    const QString size = QStringLiteral("(%1, %2)").arg(decimalText(points.width()), decimalText(points.height()));
    return joinParts({artist, album, isValidImage(albumArt) ? QStringLiteral("true") : QStringLiteral("false"), size});
}

QString Track::id() const
{
    return joinParts({title, artist, album, lovedText(loved), artworkKey(), mediaApp.bundleId});
}

bool Track::shouldBeReplaced(const Track& by) const
{
    if (songText(*this) != songText(by))
        return true;
    if (mediaApp.bundleId != by.mediaApp.bundleId)
        return true;
    if (isValidImage(albumArt))
        return false;
    return isValidImage(by.albumArt);
}

const Track& Track::unknown()
{
    static const Track track = [] {
        Track t;
        t.title = QCoreApplication::translate("Track", "Unknown Title");
        t.artist = QCoreApplication::translate("Track", "Unknown Artist");
        t.album = QCoreApplication::translate("Track", "Unknown Album");
        return t;
    }();
    return track;
}

size_t qHash(const Track& track, size_t seed)
{
    return qHash(track.id(), seed);
}

} // namespace tarvik
