#pragma once

#include "platform/file_ops.h"
#include "tray_state_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThreadPool;

namespace tarvik {

// Disk work of the tray. Each function blocks and runs on a worker thread.
namespace tray_storage {

inline constexpr qint64 kStateFileCap = 64 * 1024 * 1024;
// The most files the state file brings back; a longer list is cut and kept aside whole.
inline constexpr int kMaxListedFiles = 10000;
inline constexpr char kCopyPrefix[] = ".tarvik-copy-";

struct Loaded {
    bool stateExists = false;
    DecodedTrayState decoded;
    // Per kept record; records whose file is gone are left out of `decoded.records`.
    std::vector<std::optional<FileIdentity>> identities;
    int missing = 0;
};
// Reads the state file (regular files only, without blocking) and keeps the records
// whose file still exists inside the tray folder ("TrayFiles" beside the state file when
// none is given), at most kMaxListedFiles of them; clears half-made copies left in the
// tray folder. Records outside it are dropped with one warning; a longer list is read in
// part and marked damaged, so it is kept aside before it is rewritten.
Loaded load(FileOps& ops, const std::filesystem::path& stateFile, const std::optional<std::filesystem::path>& trayFolder);

struct Copied {
    std::optional<std::filesystem::path> path; // none: nothing to list
    std::optional<FileIdentity> identity;
    QString error;
    QString notice; // what a copied folder held that could not be copied
};
// Copies `source` into the tray folder under a free name (made under a hidden name and
// renamed into place without replacing). A link is followed: the tray holds what it
// names, under the link's name, and a link to nothing is refused. A source already inside
// the tray folder is kept where it is; one that contains the tray folder is refused, as is
// anything but a file or folder; without a tray folder every source stays where it lies.
Copied copyIntoFolder(FileOps& ops, const std::filesystem::path& source,
                      const std::optional<std::filesystem::path>& trayFolder);

// Once the tray has its own copy of a drop's staged file (or the copy failed), the staged
// file goes, and its staging folder with it when that is left empty. Files outside the
// staging folders of `temporaryRoot`, or listed where they lie, are left alone.
void releaseStaging(FileOps& ops, const std::filesystem::path& temporaryRoot, const std::filesystem::path& source,
                    const Copied& copied);

struct ScanItem {
    std::filesystem::path path;
    std::optional<FileIdentity> identity;
};
struct ScanOutcome {
    enum Kind { unknown, present, moved, replaced, vanished };
    Kind kind = unknown;
    std::filesystem::path path;
    std::optional<FileIdentity> identity;
};
// One listing per distinct folder; a file is followed by identity, kept by name, stood in
// for by a direct entry of the same stem, and gone only when its folder was listed
// without it (or the folder itself is gone).
std::vector<ScanOutcome> rescan(const FileOps& ops, const std::vector<ScanItem>& items);

// Moves an unreadable state file aside as "<name>.unreadable-<time>".
std::optional<std::filesystem::path> setAside(FileOps& ops, const std::filesystem::path& stateFile,
                                              const QDateTime& now);

// Removes `folder` (default: "TarvikTemp") and the leftover temporary folders, never
// outside `temporaryRoot` and never through a symlink. Run at start too: no tray item
// refers to a staging folder then.
void cleanUpTemporaryFiles(FileOps& ops, const std::filesystem::path& temporaryRoot,
                           const std::optional<std::filesystem::path>& folder);

} // namespace tray_storage

// Writes the state file on its own worker: the latest snapshot wins, one write at a time.
class TrayStateWriter : public QObject {
    Q_OBJECT
public:
    TrayStateWriter(FileOps& ops, std::filesystem::path stateFile, QObject* parent = nullptr);
    ~TrayStateWriter() override;

    void submit(std::vector<TrayRecord> records);
    // The next write first keeps the current file aside.
    void setAsideBeforeNextWrite(const QDateTime& now);
    // Waits until everything submitted is on disk.
    void flush();
    int writeCount() const;

Q_SIGNALS:
    // Emitted from the worker; connect queued.
    void written(bool ok, const QString& error);

private:
    void drain();

    FileOps& ops_;
    const std::filesystem::path stateFile_;
    std::unique_ptr<QThreadPool> pool_;
    mutable std::mutex mutex_;
    std::optional<std::vector<TrayRecord>> pending_;
    std::optional<QDateTime> setAsideAt_;
    bool running_ = false;
    int writes_ = 0;
};

} // namespace tarvik
