#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace tarvik {

// Which file-system object a path names: device and inode together, since inode numbers
// repeat across file systems, and the birth time where the file system keeps one, since a
// deleted file's inode number is soon given to a new file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t birthNs = 0; // 0 when unknown
    bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { regular, directory, symlink, other };

struct FolderEntry {
    std::string name; // bytes, as the file system holds them
    FileIdentity identity;
    FileKind kind = FileKind::other;
};

// File operations on byte-exact paths. Every call may block on the disk, so callers run
// them on worker threads; implementations are safe to call from several threads.
class FileOps {
public:
    virtual ~FileOps() = default;

    // The object at `path` itself (a symlink is not followed); none when it cannot be read.
    virtual std::optional<FileIdentity> identity(const std::filesystem::path& path) const = 0;
    virtual std::optional<FileKind> kind(const std::filesystem::path& path) const = 0;
    // The direct entries of a folder ("." and ".." left out).
    virtual std::error_code list(const std::filesystem::path& folder, std::vector<FolderEntry>& out) const = 0;
    // Creates the folder and its missing parents.
    virtual std::error_code makeFolders(const std::filesystem::path& folder) = 0;
    // Copies `from` to the new path `to`, which must not exist: folders with their contents,
    // symlinks as links, holes of sparse files kept. FIFOs, sockets and devices inside a
    // folder are left out and named in `skipped` (relative to `from`); one at `from` itself
    // is an error. On failure nothing is left at `to`.
    virtual std::error_code copy(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::vector<std::filesystem::path>& skipped) = 0;
    // Renames without ever replacing: EEXIST when `to` exists.
    virtual std::error_code renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes the object and, for a real folder, its contents; a symlink is removed as a
    // link and its target left alone.
    virtual std::error_code remove(const std::filesystem::path& path) = 0;
    // Replaces the file in one step: a temporary file beside it, flushed, renamed over it,
    // then the folder flushed.
    virtual std::error_code writeAtomically(const std::filesystem::path& path, const QByteArray& bytes) = 0;
    // Reads a regular file of at most `maxBytes` without blocking on FIFOs or following a
    // final symlink; anything else is an error.
    virtual std::error_code readRegularFile(const std::filesystem::path& path, qint64 maxBytes, QByteArray& out) const = 0;
    // The first `maxBytes` of a regular file, read as readRegularFile reads (larger files
    // are not refused).
    virtual std::error_code readRegularFileHead(const std::filesystem::path& path, qint64 maxBytes,
                                                QByteArray& out) const = 0;
    // A picture of the image in the regular file at `path` (a final symlink is not
    // followed, a FIFO never blocks), its longer side at most `maxPixelSize`, decoded at
    // that size from the open file with its orientation applied; null when it cannot be made.
    virtual QImage thumbnail(const std::filesystem::path& path, int maxPixelSize) const = 0;
    // The path with symlinks and "." / ".." resolved; the last component may be missing.
    virtual std::optional<std::filesystem::path> canonical(const std::filesystem::path& path) const = 0;
};

} // namespace tarvik
