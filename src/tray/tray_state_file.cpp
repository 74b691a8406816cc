/*
 * Converts tray records to JSON bytes and back without touching the disk. The decoder goes record
 * by record, so one bad entry costs itself and not the rest. Both directions use the same four
 * keys, which must change together. The damaged flag tells the caller that the text, or a whole
 * record in it, could not be used.
 */
#include "tray_state_file.h"

#include "platform/file_urls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <set>

namespace tarvik {

QByteArray encodeTrayState(const std::vector<TrayRecord>& records)
{
    QJsonArray array;
    for (const TrayRecord& r : records) {
        QJsonObject o;
        o.insert(QLatin1String("url"), QString::fromLatin1(fileUrlFromPath(r.path)));
        o.insert(QLatin1String("addedAt"),
                 r.addedAt.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")));
        o.insert(QLatin1String("originalName"), r.originalName);
        // A record without a stack gets no key at all; the decoder reads the missing key as a null
        // id and so as none.
        if (r.stackId)
            o.insert(QLatin1String("stackID"), r.stackId->toString(QUuid::WithoutBraces).toUpper());
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

DecodedTrayState decodeTrayState(const QByteArray& input)
{
    DecodedTrayState out;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        out.damaged = true;
        out.problem = error.errorString();
        return out;
    }
    if (!doc.isArray()) {
        out.damaged = true;
        out.problem = QStringLiteral("not a list of files");
        return out;
    }
    std::set<std::string> seen;
    for (const QJsonValue& v : doc.array()) {
        // An element that is not an object becomes an empty one here, so it has no URL and is
        // skipped below.
        const QJsonObject o = v.toObject();
        const QJsonValue url = o.value(QLatin1String("url"));
        std::optional<std::filesystem::path> path;
        if (url.isString())
            path = pathFromFileUrl(url.toString().toUtf8());
        if (!path) {
            out.damaged = true;
            out.problem = QStringLiteral("a record without a usable file URL");
            continue;
        }
        // The first record of a path wins. Paths are compared by their native text, and a repeat
        // does not mark the state damaged.
        if (!seen.insert(path->native()).second)
            continue;
        TrayRecord r;
        r.path = std::move(*path);
        // Other offsets are accepted and turned into UTC below: 12:00:00+02:00 is kept as
        // 10:00:00.
        const QDateTime added = QDateTime::fromString(o.value(QLatin1String("addedAt")).toString(), Qt::ISODateWithMs);
        // A date whose UTC year has no four digits could not be written back: it is bad too.
        if (const QDateTime utc = added.toUTC(); utc.isValid() && utc.date().year() >= 1 && utc.date().year() <= 9999)
            r.addedAt = utc;
        r.originalName = o.value(QLatin1String("originalName")).toString();
        const QUuid stack = QUuid::fromString(o.value(QLatin1String("stackID")).toString());
        if (!stack.isNull())
            r.stackId = stack;
        out.records.push_back(std::move(r));
    }
    return out;
}

} // namespace tarvik
