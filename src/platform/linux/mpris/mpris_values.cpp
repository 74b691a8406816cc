/*
 * Turns loosely typed D-Bus values from media players into checked, bounded C++ values, and loads
 * cover art. The converters look at a value's actual type first and give nothing when it does not
 * fit, so a caller can keep what it had. To build a track's metadata, variantMap opens the
 * dictionary, then text, texts and microseconds read its fields. Art loading stands apart: it
 * takes the bytes from a data URL itself or from a local file and passes them to decode.
 */
#include "mpris_values.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik::linux_platform::mpris {

namespace {

constexpr qint64 kMaxArtFileBytes = 32LL * 1024 * 1024;
constexpr qsizetype kMaxDataUrlLength = 1024 * 1024;

// Tabs and line breaks are unwanted too, and cleanText drops them without a replacement: "a",
// newline, "b" becomes "ab".
bool isUnwanted(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return true;
    // Bidirectional embeddings, overrides and isolates, marks, line and paragraph separators.
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f
        || c == 0x061c || c == 0x2028 || c == 0x2029;
}

const QDBusArgument* argumentOf(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return nullptr;
    return reinterpret_cast<const QDBusArgument*>(value.constData());
}

// Asks for the size first, so that a large picture can be scaled as it is read: 4000 × 2000 with
// maxSide 500 gives 500 × 250. The check after reading covers pictures whose size was not known
// beforehand. Bytes that cannot be decoded give a null image.
QImage decode(QByteArray bytes, int maxSide)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QByteArray readRegularFile(const QByteArray& path)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the regular-file check
    // on the open descriptor then turns it away.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxArtFileBytes) {
        bytes.resize(qsizetype(st.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return bytes;
}

} // namespace

// Goes by code point but counts the limit in UTF-16 units, so a character that needs two units is
// kept whole or left out: with one unit left, the loop ends there.
QString cleanText(const QString& text)
{
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxTextLength));
    for (char32_t c : text.toUcs4()) {
        if (isUnwanted(c))
            continue;
        const QString piece = QString::fromUcs4(&c, 1);
        if (out.size() + piece.size() > kMaxTextLength)
            break;
        out += piece;
    }
    return out;
}

std::optional<QVariantMap> variantMap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return value.toMap();
    const QDBusArgument* arg = argumentOf(value);
    // Unpacking any other dictionary as a{sv} can crash inside libdbus.
    if (!arg || arg->currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    QVariantMap map;
    arg->beginMap();
    while (!arg->atEnd()) {
        QString key;
        QDBusVariant v;
        arg->beginMapEntry();
        *arg >> key >> v;
        arg->endMapEntry();
        map.insert(key, v.variant());
    }
    arg->endMap();
    return map;
}

std::optional<QString> text(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QString>())
        return cleanText(value.toString());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return std::nullopt;
}

// A plain string becomes a list of one. Of a longer list, the first 16 entries are kept.
std::optional<QStringList> texts(const QVariant& value)
{
    QStringList list;
    if (value.metaType() == QMetaType::fromType<QStringList>()) {
        list = value.toStringList();
    } else if (const QDBusArgument* arg = argumentOf(value)) {
        if (arg->currentSignature() != QLatin1String("as"))
            return std::nullopt;
        *arg >> list;
    } else if (auto one = text(value)) {
        return QStringList{*one};
    } else {
        return std::nullopt;
    }
    QStringList cleaned;
    for (const QString& s : list.mid(0, 16))
        cleaned << cleanText(s);
    return cleaned;
}

std::optional<qint64> microseconds(const QVariant& value)
{
    double v = 0;
    switch (value.metaType().id()) {
    case QMetaType::LongLong: v = double(value.toLongLong()); break;
    case QMetaType::ULongLong: v = double(value.toULongLong()); break;
    case QMetaType::Int: v = value.toInt(); break;
    case QMetaType::UInt: v = value.toUInt(); break;
    case QMetaType::Double: v = value.toDouble(); break;
    default: return std::nullopt;
    }
    if (!std::isfinite(v))
        return std::nullopt;
    // Clamped while still a double, because converting one outside the range of qint64 is
    // undefined. A negative value such as -500 becomes 0.
    return qint64(std::clamp(v, 0.0, double(kMaxMicroseconds)));
}

std::optional<double> rate(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::Double)
        return std::nullopt;
    const double r = value.toDouble();
    if (!std::isfinite(r))
        return std::nullopt;
    // A rate of -1 becomes 0, which holds the extrapolated position still, and 100 becomes 64.
    return std::clamp(r, 0.0, 64.0);
}

std::optional<Status> status(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QString s = value.toString();
    if (s == QLatin1String("Playing"))
        return Status::playing;
    if (s == QLatin1String("Paused"))
        return Status::paused;
    if (s == QLatin1String("Stopped"))
        return Status::stopped;
    return std::nullopt;
}

// A missing key reads as an invalid QVariant, which the converters turn into an empty field, so
// nothing from the previous track carries over.
std::optional<Metadata> metadata(const QVariant& value)
{
    const auto map = variantMap(value);
    if (!map)
        return std::nullopt;
    Metadata m;
    m.trackId = text(map->value(QStringLiteral("mpris:trackid")));
    m.title = text(map->value(QStringLiteral("xesam:title")));
    // "A" and "B" give "A, B". The joined text is cleaned again because up to 16 names, each
    // within the limit, can exceed it together.
    if (auto artists = texts(map->value(QStringLiteral("xesam:artist"))))
        m.artist = cleanText(artists->join(QStringLiteral(", ")));
    m.album = text(map->value(QStringLiteral("xesam:album")));
    m.lengthMicroseconds = microseconds(map->value(QStringLiteral("mpris:length")));
    const QVariant art = map->value(QStringLiteral("mpris:artUrl"));
    // Not cleaned: a data: URL is long by nature; it is capped when it is loaded.
    if (art.metaType() == QMetaType::fromType<QString>() && art.toString().size() <= kMaxDataUrlLength)
        m.artUrl = art.toString();
    return m;
}

QImage loadArt(const QString& url, int maxSide)
{
    if (url.size() > kMaxDataUrlLength)
        return {};
    if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = url.indexOf(QLatin1Char(','));
        if (comma < 0)
            return {};
        // For "data:image/png;base64,AAAA" the comma is at 21, so the header is the 16 characters
        // "image/png;base64" and the payload is "AAAA". Only the base64 ending is looked at, not
        // the media type.
        const QString header = url.mid(5, comma - 5);
        const QByteArray payload = url.mid(comma + 1).toLatin1();
        // Percent escapes are undone before base64, since its "+", "/" and "=" may arrive escaped,
        // such as %3D for "=".
        const QByteArray bytes = header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
            ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
            : QByteArray::fromPercentEncoding(payload);
        return decode(bytes, maxSide);
    }
    const QUrl parsed(url);
    // Only file URLs go further; other schemes, http among them, give a null image.
    if (!parsed.isLocalFile())
        return {};
    // Byte-exact: names that are not valid UTF-8 survive the percent-decoding.
    const QByteArray path = QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/'))
        return {};
    const QByteArray bytes = readRegularFile(path);
    if (bytes.isEmpty())
        return {};
    return decode(bytes, maxSide);
}

} // namespace tarvik::linux_platform::mpris
