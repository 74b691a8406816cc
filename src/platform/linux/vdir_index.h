#pragma once

#include "platform/calendar_store.h"

#include <QDateTime>
#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tarvik::linux_platform {

class IcsFile;

// The calendars of a vdir folder and an index of their parsed files, keyed by file,
// mtime and size. Not thread-safe: one thread owns an index (it is the only one that
// touches libical).
//
// The root is the first existing of the candidate folders. A collection is a folder at
// depth 1 or 2 holding `.ics` files; its identifier is its path relative to the root,
// bytes percent-encoded; its title comes from its `displayname` file, else the folder
// name; its colour from its `color` file.
class VdirIndex {
public:
    explicit VdirIndex(std::vector<std::string> candidateRoots);
    ~VdirIndex();

    // Walks the folders again, re-parsing new and changed files (and those marked dirty).
    // Returns whether anything the store answers changed.
    bool scan();
    // Forgets every parsed file: the next scan reads them all again.
    void clear();
    // A file reported written in place: parsed again on the next scan whatever its stat says.
    void markDirty(const std::string& path);

    CalendarAccess access() const { return access_; }
    const QList<CalendarInfo>& calendars() const { return calendars_; }
    QList<CalendarEvent> events(const QDateTime& from, const QDateTime& to, const QStringList& calendarIds);

    // The folders to watch: the root and every folder below it to depth 2, or, without a
    // root, the nearest existing ancestor of each candidate.
    std::set<std::string> watchFolders() const;
    // Whether the watched folders are only where a root would appear (none exists yet).
    bool awaitsRoot() const { return root_.empty(); }

    // Writes a new randomly named file into the collection. Returns an error text or none.
    std::optional<QString> create(const NewCalendarEvent& event);
    // Deletes the file holding the UID. One occurrence of a series cannot be removed alone.
    std::optional<QString> remove(const QString& uid, EventSpan span);

    std::size_t fileCount() const { return files_.size(); }

private:
    struct File {
        std::string collectionDir; // absolute
        QString calendarId;
        QString colour;
        qint64 mtimeNs = 0;
        qint64 size = -1;
        std::unique_ptr<IcsFile> parsed;
    };
    struct Collection {
        CalendarInfo info;
        std::string dir;
    };

    std::vector<std::string> candidates_;
    std::string root_;
    CalendarAccess access_ = CalendarAccess::notDetermined;
    QList<CalendarInfo> calendars_;
    std::vector<Collection> collections_;
    std::map<std::string, File> files_;
    std::set<std::string> dirty_;
    std::set<std::string> watch_;
    QByteArray zoneId_; // the local zone the files were read in
};

} // namespace tarvik::linux_platform
