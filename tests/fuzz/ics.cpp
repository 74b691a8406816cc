// One calendar collection of the vdir store: an `.ics` file through the parse, the
// recurrence expansion and its caps, and the collection's `displayname` and `color` files.
//
// The input is the `.ics` file alone, or "<displayname>\0<color>\0<ics>".
#include "fuzz_support.h"

#include "platform/linux/ics_reader.h"
#include "platform/linux/vdir_index.h"

#include <QRegularExpression>

using namespace tarvik;
using namespace tarvik::linux_platform;

namespace {

// Midnight in UTC, so the query windows stay put whatever local zone startApplication sets.
QDateTime utc(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startApplication(fuzz::App::core);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The three-part form needs two zero bytes; with fewer, the whole input is the `.ics` file.
    // splitInput stops at the second, so further zero bytes stay in the `.ics` part.
    const bool withCollectionFiles = bytes.count('\0') >= 2;
    const QList<QByteArray> parts =
        withCollectionFiles ? fuzz::splitInput(bytes, '\0', 3) : QList<QByteArray>{{}, {}, bytes};

    const QString root = fuzz::scratchFolder() + QStringLiteral("/calendars");
    const QString collection = root + QStringLiteral("/work");
    QDir().mkpath(collection);
    fuzz::writeFile(collection + QStringLiteral("/event.ics"), parts[2]);
    for (const auto& [name, content] : {std::pair{QStringLiteral("/displayname"), parts[0]},
                                         std::pair{QStringLiteral("/color"), parts[1]}}) {
        // The scratch folder lasts the whole run, so files left by an earlier input must go, or
        // this result would depend on more than its own bytes. An empty part still writes an empty
        // file, which differs from an absent one.
        if (withCollectionFiles)
            fuzz::writeFile(collection + name, content);
        else
            QFile::remove(collection + name);
    }

    VdirIndex index({QFile::encodeName(root).toStdString()});
    index.scan();
    // The root holds the one folder `work`, so one calendar is due even when the `.ics` file is
    // malformed.
    FUZZ_CHECK(index.calendars().size() == 1);
    const CalendarInfo calendar = index.calendars().constFirst();
    FUZZ_CHECK(!calendar.title.isEmpty() && calendar.title.size() <= 256 && !calendar.title.contains(u'\n'));
    // Empty, or `#` with six or eight hex digits: "#ff0000" passes, "#fff" does not.
    static const QRegularExpression colour(QStringLiteral("^(#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?)?$"));
    FUZZ_CHECK(colour.match(calendar.color).hasMatch());

    // A year with both changes of daylight saving time, the epoch, and the far future.
    const std::pair<QDateTime, QDateTime> windows[] = {
        {utc(2026, 1, 1), utc(2027, 1, 1)},
        {utc(1969, 12, 31), utc(1970, 1, 2)},
        {utc(2099, 12, 25), utc(2100, 1, 8)},
    };
    for (const auto& [from, to] : windows) {
        const QList<CalendarEvent> events = index.events(from, to, {calendar.identifier});
        for (const CalendarEvent& e : events) {
            FUZZ_CHECK(e.start.isValid() && e.end.isValid() && e.end >= e.start);
            // The window is half-open. An event ending exactly at `from` is outside, but one of
            // zero length at `from` is inside, which `end > from` alone would reject.
            FUZZ_CHECK(e.start == e.end ? e.start >= from && e.start < to : e.end > from && e.start < to);
            FUZZ_CHECK(e.title.size() <= IcsLimits::maxTitleChars && e.location.size() <= IcsLimits::maxLocationChars
                       && e.notes.size() <= IcsLimits::maxNotesChars);
            FUZZ_CHECK(e.calendarIdentifier == calendar.identifier && e.calendarColor == calendar.color);
        }
    }
    return 0;
}
