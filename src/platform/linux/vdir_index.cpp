/*
 * Turns a folder tree of `.ics` files into calendars and events, and writes or deletes single
 * event files in it. scan() picks the root, gathers the collections, compares each file's stat
 * with the cached entry, parses what differs and stores the new state at its end. events(),
 * create() and remove() look things up in that cached state, so a scan has to come first. create()
 * and remove() change the disk but not the index, which learns of the result at the next scan.
 */
#include "vdir_index.h"

#include "bounded_file_reader.h"
#include "ics_reader.h"

#include <libical/ical.h>

#include <QRegularExpression>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace tarvik::linux_platform {

namespace fs = std::filesystem;

namespace {

constexpr qint64 kSmallFileCap = 1024;

// Names of the subfolders of `dir`, or of its other entries when `wantDirs` is false, in byte
// order so that results do not depend on directory order. Hidden names and entries whose type
// cannot be read are left out; an unreadable folder gives an empty list.
std::vector<std::string> sortedEntries(const std::string& dir, bool wantDirs)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code sec;
        const bool isDir = fs::is_directory(it->path(), sec); // follows symlinks
        if (wantDirs == isDir && !sec)
            out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Case-sensitive, and something must precede the suffix: "a.ics" passes, ".ics" and "a.ICS" do
// not.
bool endsWithIcs(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0;
}

// Each part is encoded on its own, so a "/" in the result always separates folders: {"work", "my
// cal"} gives "work/my%20cal". Working on bytes keeps names that are not valid UTF-8 distinct.
QString encodeRelative(const std::vector<std::string>& parts)
{
    QStringList encoded;
    for (const auto& p : parts)
        encoded << QString::fromLatin1(QByteArray::fromStdString(p).toPercentEncoding());
    return encoded.join(QLatin1Char('/'));
}

QString firstLine(const std::string& path, int maxChars)
{
    const auto data = readBoundedRegularFile(path.c_str(), kSmallFileCap);
    if (!data)
        return {};
    QString s = QString::fromUtf8(*data).section(QLatin1Char('\n'), 0, 0).trimmed();
    s.truncate(maxChars);
    return s;
}

// lstat() looks at the link itself, where stat() would follow it and never report one.
bool isSymlink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Follows symlinks, and fails for anything but a regular file. Seconds and nanoseconds are joined
// into one number: 2 s and 5 ns give 2'000'000'005.
bool statFile(const std::string& path, qint64& mtimeNs, qint64& size)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    size = qint64(st.st_size);
    return true;
}

} // namespace

VdirIndex::VdirIndex(std::vector<std::string> candidateRoots) : candidates_(std::move(candidateRoots)) {}

VdirIndex::~VdirIndex() = default;

// Keeps the calendars and access state, so the next scan can still compare against them.
void VdirIndex::clear()
{
    files_.clear();
}

void VdirIndex::markDirty(const std::string& path)
{
    dirty_.insert(path);
}

bool VdirIndex::scan()
{
    // Floating and all-day times were resolved in the zone of their reading.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The zone is empty before the first scan, so that scan passes here too, with nothing to drop.
    if (zone != zoneId_) {
        zoneId_ = zone;
        files_.clear();
    }
    std::string root;
    for (const auto& c : candidates_) {
        std::error_code ec;
        if (fs::is_directory(c, ec)) {
            root = c;
            break;
        }
    }
    CalendarAccess access = CalendarAccess::notDetermined;
    // Listing a folder needs read permission, and reaching the files in it needs execute
    // permission.
    if (!root.empty())
        access = ::access(root.c_str(), R_OK | X_OK) == 0 ? CalendarAccess::fullAccess : CalendarAccess::denied;

    std::set<std::string> watch;
    std::vector<Collection> collections;
    struct Found {
        std::string collectionDir;
        qint64 mtimeNs;
        qint64 size;
    };
    // Files seen on this walk, keyed by full path like files_, so the two maps can be compared
    // below.
    std::map<std::string, Found> found;

    // Adds `dir` as a collection if it holds at least one `.ics` file, and records those files in
    // `found`. A folder without any is no calendar, whatever its `displayname` says. `rel` must
    // not be empty, since its last part is the fallback title.
    auto checkCollection = [&](const std::string& dir, const std::vector<std::string>& rel) {
        bool any = false;
        for (const auto& name : sortedEntries(dir, false)) {
            if (!endsWithIcs(name))
                continue;
            const std::string path = dir + "/" + name;
            qint64 mtime = 0, size = 0;
            if (!statFile(path, mtime, size))
                continue;
            found[path] = {dir, mtime, size};
            any = true;
        }
        if (!any)
            return;
        Collection c;
        c.dir = dir;
        c.info.identifier = encodeRelative(rel);
        c.info.title = firstLine(dir + "/displayname", 256);
        if (c.info.title.isEmpty())
            c.info.title = QString::fromUtf8(QByteArray::fromStdString(rel.back()));
        // Anchored at both ends, so "#1e90ff" and "#1e90ffcc" pass while "#abc" or a colour name
        // leaves the colour unset.
        static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$"));
        const QString col = firstLine(dir + "/color", 16);
        if (colour.match(col).hasMatch())
            c.info.color = col;
        collections.push_back(std::move(c));
    };

    if (access == CalendarAccess::fullAccess) {
        // A folder reached twice through symlinks (`ln -s . cal/self`, `ln -s cal other`)
        // is one collection: the path without a link wins, then the shallower, then the
        // first in order.
        struct Candidate {
            std::string dir;
            std::vector<std::string> rel;
            bool throughLink;
        };
        std::vector<Candidate> candidates;
        // The root is watched so that new collections are noticed, but it is not a candidate
        // itself: `.ics` files lying directly in it are not read.
        watch.insert(root);
        for (const auto& d1 : sortedEntries(root, true)) {
            const std::string dir1 = root + "/" + d1;
            const bool link1 = isSymlink(dir1);
            watch.insert(dir1);
            candidates.push_back({dir1, {d1}, link1});
            for (const auto& d2 : sortedEntries(dir1, true)) {
                const std::string dir2 = dir1 + "/" + d2;
                watch.insert(dir2);
                // A real folder below a linked one still counts as reached through a link.
                candidates.push_back({dir2, {d1, d2}, link1 || isSymlink(dir2)});
            }
        }
        // With `cal`, `cal/self` linking to `.` and `other` linking to `cal`, the keys are (false,
        // 1), (true, 2) and (true, 1). `cal` sorts first and claims the inode, and the other two
        // are passed over below.
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return std::make_pair(a.throughLink, a.rel.size()) < std::make_pair(b.throughLink, b.rel.size());
        });
        std::set<std::pair<dev_t, ino_t>> taken;
        // Points into `candidates`, which must not be sorted or grown from here on.
        std::vector<const Candidate*> chosen;
        for (const Candidate& c : candidates) {
            struct stat st {};
            if (::stat(c.dir.c_str(), &st) == 0 && taken.insert({st.st_dev, st.st_ino}).second)
                chosen.push_back(&c);
        }
        // Back in walking order: the calendars keep their sorted order.
        std::sort(chosen.begin(), chosen.end(), [](const Candidate* a, const Candidate* b) { return a->rel < b->rel; });
        for (const Candidate* c : chosen)
            checkCollection(c->dir, c->rel);
    } else if (root.empty()) {
        // Watch where the root would appear.
        for (const auto& c : candidates_) {
            fs::path p(c);
            std::error_code ec;
            // Climbs to the nearest folder that exists: for `/home/u/.calendars` with no such
            // folder, `/home/u`. The comparison with the parent ends the climb at `/`, which is
            // its own parent.
            while (p.has_parent_path() && p != p.parent_path() && !fs::is_directory(p, ec))
                p = p.parent_path();
            if (fs::is_directory(p, ec))
                watch.insert(p.string());
        }
    }

    bool changed = access != access_ || root != root_;
    QList<CalendarInfo> calendars;
    for (const auto& c : collections)
        calendars << c.info;
    changed = changed || calendars != calendars_;

    std::map<std::string, QString> idOf;
    std::map<std::string, QString> colourOf;
    for (const auto& c : collections) {
        idOf[c.dir] = c.info.identifier;
        colourOf[c.dir] = c.info.color;
    }

    // Entries whose file is gone are dropped. Without full access `found` is empty, so this clears
    // the whole index.
    for (auto it = files_.begin(); it != files_.end();) {
        if (!found.count(it->first)) {
            it = files_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const auto& [path, f] : found) {
        auto it = files_.find(path);
        // Identifier and colour are compared as well as the stat, because both are handed to the
        // parser: a new colour in the `color` file means parsing that collection's files again
        // although they did not change.
        const bool fresh = it != files_.end() && it->second.mtimeNs == f.mtimeNs && it->second.size == f.size
            && !dirty_.count(path) && it->second.calendarId == idOf[f.collectionDir]
            && it->second.colour == colourOf[f.collectionDir];
        if (fresh)
            continue;
        File file;
        file.collectionDir = f.collectionDir;
        file.mtimeNs = f.mtimeNs;
        file.size = f.size;
        file.calendarId = idOf[f.collectionDir];
        file.colour = colourOf[f.collectionDir];
        // If the file cannot be read, `parsed` stays null and events() and remove() skip the
        // entry. It is stored all the same, so the file is not tried again until its stat changes
        // or it is marked dirty.
        if (auto bytes = readBoundedRegularFile(path.c_str(), IcsLimits::maxFileBytes)) {
            IcsSource src;
            src.calendarIdentifier = idOf[f.collectionDir];
            src.calendarColor = colourOf[f.collectionDir];
            src.itemIdentifier = src.calendarIdentifier + QLatin1Char('/')
                + QString::fromLatin1(QByteArray::fromStdString(fs::path(path).filename().string()).toPercentEncoding());
            src.modified = QDateTime::fromMSecsSinceEpoch(f.mtimeNs / 1'000'000, Qt::UTC);
            file.parsed = IcsFile::parse(std::move(*bytes), src);
        }
        files_[path] = std::move(file);
        changed = true;
    }
    // Marks last for one scan, including those for paths that were not found.
    dirty_.clear();

    root_ = root;
    access_ = access;
    calendars_ = calendars;
    collections_ = std::move(collections);
    watch_ = std::move(watch);
    return changed;
}

std::set<std::string> VdirIndex::watchFolders() const
{
    return watch_;
}

QList<CalendarEvent> VdirIndex::events(const QDateTime& from, const QDateTime& to, const QStringList& calendarIds)
{
    // After a change of the system zone the cached times are stale, so the files are read again
    // before answering.
    if (QTimeZone::systemTimeZoneId() != zoneId_)
        scan();
    // Identifiers are turned into folders once, so each file needs just a set lookup. Unknown
    // identifiers are ignored, and an empty list gives no events.
    std::set<std::string> dirs;
    for (const auto& c : collections_)
        if (calendarIds.contains(c.info.identifier))
            dirs.insert(c.dir);
    QList<CalendarEvent> out;
    if (dirs.empty())
        return out;
    // Converted once: a local-time conversion asks the C library for the zone each time.
    const QDateTime fromUtc = from.toUTC();
    const QDateTime toUtc = to.toUTC();
    for (auto& [path, file] : files_) {
        if (!file.parsed || !dirs.count(file.collectionDir))
            continue;
        out.append(file.parsed->eventsIn(fromUtc, toUtc));
    }
    return out;
}

std::optional<QString> VdirIndex::create(const NewCalendarEvent& event)
{
    const auto col = std::find_if(collections_.begin(), collections_.end(),
                                  [&](const Collection& c) { return c.info.identifier == event.calendarIdentifier; });
    if (col == collections_.end())
        return QStringLiteral("no such calendar");
    if (!event.start.isValid())
        return QStringLiteral("no start");

    // Serves as both UID and file name; it holds only hex digits and hyphens, so it needs no
    // encoding in the path.
    const QByteArray uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Tarvik//Calendar//EN"));
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_set_uid(ev, uid.constData());
    icalcomponent_set_summary(ev, event.title.toUtf8().constData());
    icalcomponent_set_dtstamp(ev, icaltime_current_time_with_zone(icaltimezone_get_utc_timezone()));
    // An all-day time becomes a bare date, taken in the local zone, since the UTC date can be a
    // day off. Other times are written in UTC to the second.
    auto toIcal = [&](const QDateTime& t, int dayOffset) {
        if (event.isAllDay) {
            const QDate d = t.toLocalTime().date().addDays(dayOffset);
            icaltimetype it = icaltime_null_time();
            it.year = d.year();
            it.month = d.month();
            it.day = d.day();
            it.is_date = 1;
            return it;
        }
        return icaltime_from_timet_with_zone(time_t(t.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
    };
    icalcomponent_set_dtstart(ev, toIcal(event.start, 0));
    // DTEND is exclusive for dates, hence the extra day: an all-day event starting and ending on
    // 10 March is written as 10 to 11 March. The offset has no effect on timed events.
    if (event.end && event.end->isValid())
        icalcomponent_set_dtend(ev, toIcal(*event.end, 1));
    // `cal` owns `ev` from here, so freeing `cal` below frees both. The `_r` call returns a string
    // the caller must free, which is copied into `bytes` first.
    icalcomponent_add_component(cal, ev);
    char* text = icalcomponent_as_ical_string_r(cal);
    const QByteArray bytes(text);
    free(text);
    icalcomponent_free(cal);

    const QString path = QString::fromStdString(col->dir) + QLatin1Char('/') + QString::fromLatin1(uid) + QStringLiteral(".ics");
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves no
    // partial `.ics` under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("could not write the event");
    return std::nullopt;
}

std::optional<QString> VdirIndex::remove(const QString& uid, EventSpan span)
{
    for (auto& [path, file] : files_) {
        if (!file.parsed || !file.parsed->uids().contains(uid))
            continue;
        // The whole file is deleted, which for a recurring event would take every occurrence with
        // it, so a request for a single one is refused.
        if (span == EventSpan::thisEvent && file.parsed->isRecurring())
            return QStringLiteral("one occurrence of a series cannot be removed alone");
        std::error_code ec;
        // False also when the file was already gone, so that counts as a failure too.
        if (!fs::remove(path, ec))
            return QStringLiteral("could not remove the event");
        return std::nullopt;
    }
    return QStringLiteral("invalidEvent");
}

} // namespace tarvik::linux_platform
