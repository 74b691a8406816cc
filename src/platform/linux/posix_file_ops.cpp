/*
 * Implements file operations on POSIX and Linux system calls, reporting failures as
 * std::error_code or as an empty optional or image. copyTree() and removeTree() recurse over the
 * listing that PosixFileOps::list() takes, and file contents go through copyRegular(), which
 * copies the known data ranges first and then any remaining tail. Copying and deleting treat a
 * symlink as an object of its own, and the file readers refuse one as the last path component.
 * Descriptors are held by Fd or handed to a QFile or directory stream that closes them.
 */
#include "posix_file_ops.h"

#include <QFile>
#include <QImageReader>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fs = std::filesystem;

namespace tarvik::linux_platform {

namespace {

// Must be called straight after the failing call, as a later library call may overwrite errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::directory;
    if (S_ISLNK(mode))
        return FileKind::symlink;
    return FileKind::other;
}

// Closes a descriptor on every path out of a function.
struct Fd {
    // -1 means nothing to close; callers that close by hand to see the error set it, so that the
    // destructor does not close a number that may already be reused.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// write() may take fewer bytes than asked, so the loop advances by n: 100 bytes with 60 accepted
// leaves 40 for the next round.
std::error_code writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data += n;
        size -= std::size_t(n);
    }
    return {};
}

struct Status {
    FileIdentity identity;
    mode_t mode = 0;
    std::int64_t size = 0;
};

// statx for the birth time; never follows a final symlink.
std::optional<Status> statAt(int dirFd, const char* path)
{
    struct statx sx {};
    if (::statx(dirFd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_SIZE,
                &sx) != 0)
        return std::nullopt;
    Status s;
    // Major and minor numbers share one 64-bit value: 8 and 1 give 0x800000001.
    s.identity.device = (std::uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    s.identity.inode = sx.stx_ino;
    if (sx.stx_mask & STATX_BTIME)
        s.identity.birthNs = std::int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
    s.mode = sx.stx_mode;
    s.size = std::int64_t(sx.stx_size);
    return s;
}

// Copies [offset, offset + length) in the kernel where it can, by reads and writes where
// it cannot (another file system on an old kernel, a file system without the call).
std::error_code copyRange(int in, int out, off_t offset, off_t length, bool& inKernel)
{
    while (length > 0 && inKernel) {
        // Both offsets are equal, so each byte lands at its source position and the gaps between
        // ranges stay untouched. Passing pointers also leaves the descriptors' own positions
        // alone.
        loff_t from = offset, to = offset;
        const ssize_t n = ::copy_file_range(in, &from, out, &to, std::size_t(length), 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return lastError();
            // Set through the reference, so later ranges of the same file go straight to the read
            // and write loop, which resumes at the current offset.
            inKernel = false;
            break;
        }
        if (n == 0)
            return {}; // the file shrank meanwhile
        offset += n;
        length -= n;
    }
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<char> buffer(length > 0 ? kChunk : 0);
    while (length > 0) {
        const ssize_t n = ::pread(in, buffer.data(), std::size_t(std::min<off_t>(length, off_t(kChunk))), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return {};
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(out, buffer.data() + done, std::size_t(n - done), offset + done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return lastError();
            }
            done += w;
        }
        offset += n;
        length -= n;
    }
    return {};
}

// The data of a file of `size` bytes, its holes left as holes.
std::error_code copyData(int in, int out, off_t size)
{
    bool inKernel = true;
    // Take a 1 MiB file with data in its first 4096 bytes: SEEK_DATA gives 0, SEEK_HOLE gives
    // 4096, that range is copied, and the next SEEK_DATA fails with ENXIO. ftruncate() then sets
    // the length to 1 MiB without writing the rest.
    for (off_t pos = 0; pos < size;) {
        off_t data = ::lseek(in, pos, SEEK_DATA);
        off_t hole = size;
        if (data < 0) {
            if (errno == ENXIO)
                break; // a hole to the end
            data = pos; // holes unknown here: everything is data
        } else {
            hole = ::lseek(in, data, SEEK_HOLE);
            if (hole < 0 || hole > size)
                hole = size;
        }
        if (data >= size)
            break;
        if (auto ec = copyRange(in, out, data, hole - data, inKernel))
            return ec;
        pos = hole;
    }
    if (::ftruncate(out, size) != 0)
        return lastError();
    return {};
}

std::error_code copyRegular(const fs::path& from, const fs::path& to, mode_t mode)
{
    // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the lstat, and
    // the fstat below checks the object that was really opened.
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (in.fd < 0)
        return lastError();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return lastError();
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    // O_EXCL makes an existing name an error rather than overwriting it; the umask may still take
    // bits from mode.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777));
    if (out.fd < 0)
        return lastError();
    if (auto ec = copyData(in.fd, out.fd, st.st_size))
        return ec;
    // Whatever lies past the size seen at the start: a file still growing, or one of the
    // kernel's files whose size reads as 0.
    if (::lseek(in.fd, st.st_size, SEEK_SET) < 0 || ::lseek(out.fd, st.st_size, SEEK_SET) < 0)
        return lastError();
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<char> buffer(kChunk);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            break;
        if (auto ec = writeAll(out.fd, buffer.data(), std::size_t(n)))
            return ec;
    }
    // Closed by hand because some file systems report a failed write first at close.
    if (::close(out.fd) != 0) {
        out.fd = -1;
        return lastError();
    }
    out.fd = -1;
    return {};
}

std::error_code copyTree(const fs::path& from, const fs::path& to, const fs::path& relative,
                         std::vector<fs::path>& skipped)
{
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return lastError();
    switch (kindOf(st.st_mode)) {
    case FileKind::regular:
        return copyRegular(from, to, st.st_mode);
    case FileKind::symlink: {
        // A link whose size reads as 0 gets a buffer of PATH_MAX; the extra byte is for the
        // terminator, which readlink() does not write.
        std::vector<char> target(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size() - 1);
        if (n < 0)
            return lastError();
        target[std::size_t(n)] = '\0';
        if (::symlink(target.data(), to.c_str()) != 0)
            return lastError();
        return {};
    }
    case FileKind::directory: {
        // Owner-only rights let the children be created even when the source folder is read-only,
        // such as 0555; the source mode is set once they are all in place.
        if (::mkdir(to.c_str(), 0700) != 0)
            return lastError();
        std::vector<FolderEntry> entries;
        PosixFileOps ops;
        if (auto ec = ops.list(from, entries))
            return ec;
        for (const FolderEntry& e : entries) {
            if (e.kind == FileKind::other) {
                skipped.push_back(relative / e.name); // FIFOs, sockets and devices are not files to keep
                continue;
            }
            if (auto ec = copyTree(from / e.name, to / e.name, relative / e.name, skipped))
                return ec;
        }
        ::chmod(to.c_str(), st.st_mode & 07777);
        return {};
    }
    // Reached when the root of the copy is of this kind, or when an entry changed after it was
    // listed; those met in a listing are skipped above.
    case FileKind::other:
        return std::make_error_code(std::errc::not_supported);
    }
    return {};
}

// Deletes depth first, because rmdir() needs an empty folder. A symlink is unlinked itself and not
// followed, thanks to lstat().
std::error_code removeTree(const fs::path& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return lastError();
    if (S_ISDIR(st.st_mode)) {
        std::vector<FolderEntry> entries;
        PosixFileOps ops;
        if (auto ec = ops.list(path, entries))
            return ec;
        std::error_code first;
        for (const FolderEntry& e : entries) {
            auto ec = removeTree(path / e.name);
            // One failure does not stop the rest from being removed. The first error is kept,
            // since it tells more than the ENOTEMPTY that rmdir() would then report.
            if (ec && !first)
                first = ec;
        }
        if (::rmdir(path.c_str()) != 0)
            return first ? first : lastError();
        return first;
    }
    if (::unlink(path.c_str()) != 0)
        return lastError();
    return {};
}

} // namespace

std::optional<FileIdentity> PosixFileOps::identity(const fs::path& path) const
{
    const auto s = statAt(AT_FDCWD, path.c_str());
    if (!s)
        return std::nullopt;
    return s->identity;
}

std::optional<FileKind> PosixFileOps::kind(const fs::path& path) const
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return kindOf(st.st_mode);
}

std::error_code PosixFileOps::list(const fs::path& folder, std::vector<FolderEntry>& out) const
{
    out.clear();
    Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd < 0)
        return lastError();
    // closedir() closes the descriptor given to fdopendir(), so the stream gets a duplicate and
    // dirFd stays open for the statAt() calls.
    const int probe = ::dup(dirFd.fd);
    if (probe < 0)
        return lastError();
    DIR* dir = ::fdopendir(probe);
    if (!dir) {
        ::close(probe);
        return lastError();
    }
    std::error_code ec;
    for (;;) {
        // readdir() returns null both at the end and on error; errno tells them apart if it is
        // cleared first.
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            if (errno != 0)
                ec = lastError();
            break;
        }
        const std::string_view name(d->d_name);
        if (name == "." || name == "..")
            continue;
        const auto s = statAt(dirFd.fd, d->d_name);
        if (!s) {
            if (errno == ENOENT)
                continue; // left between readdir and stat
            ec = lastError();
            break;
        }
        out.push_back({std::string(name), s->identity, kindOf(s->mode)});
    }
    ::closedir(dir);
    if (ec)
        out.clear();
    return ec;
}

std::error_code PosixFileOps::makeFolders(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return ec;
    // kind() does not follow symlinks, so a symlink to a folder is refused as the final component.
    if (kind(folder) != FileKind::directory)
        return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code PosixFileOps::copy(const fs::path& from, const fs::path& to, std::vector<fs::path>& skipped)
{
    // The empty relative path makes skipped entries relative to the copied root: a FIFO at
    // from/a/pipe is recorded as a/pipe.
    auto ec = copyTree(from, to, {}, skipped);
    if (ec && identity(to))
        removeTree(to);
    return ec;
}

std::error_code PosixFileOps::renameNoReplace(const fs::path& from, const fs::path& to)
{
    // The kernel checks and renames in one step, so a name created in between is not overwritten.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    // File systems without the flag: a hard link refuses an existing name; folders have
    // no such fallback, so check-then-rename is the best left.
    if (kind(from) != FileKind::directory) {
        if (::link(from.c_str(), to.c_str()) != 0)
            return lastError();
        ::unlink(from.c_str());
        return {};
    }
    if (identity(to))
        return std::make_error_code(std::errc::file_exists);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return lastError();
    return {};
}

std::error_code PosixFileOps::remove(const fs::path& path)
{
    return removeTree(path);
}

std::error_code PosixFileOps::writeAtomically(const fs::path& path, const QByteArray& bytes)
{
    const fs::path folder = path.parent_path();
    // In the same folder, because rename() cannot cross file systems; the random part keeps
    // parallel writers apart. Mode 0600 stays with the final file.
    const fs::path temp = folder
        / ("." + path.filename().native() + ".tmp-" + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return lastError();
    auto ec = writeAll(out.fd, bytes.constData(), std::size_t(bytes.size()));
    // The data must be on disk before the rename, or a crash could leave the new name with
    // incomplete content.
    if (!ec && ::fsync(out.fd) != 0)
        ec = lastError();
    if (::close(out.fd) != 0 && !ec)
        ec = lastError();
    out.fd = -1;
    if (!ec && ::rename(temp.c_str(), path.c_str()) != 0)
        ec = lastError();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Makes the rename itself durable; a failure here is not reported, as the new file is already
    // in place.
    if (dir.fd >= 0)
        ::fsync(dir.fd);
    return {};
}

namespace {

// Reads a regular file without blocking on FIFOs or following a final symlink: all of it
// (`whole`, refused when larger than `maxBytes`) or its first `maxBytes`.
std::error_code readRegular(const fs::path& path, qint64 maxBytes, bool whole, QByteArray& out)
{
    out.clear();
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (in.fd < 0)
        return lastError();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        return lastError();
    if (S_ISDIR(st.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    if (whole && st.st_size > maxBytes)
        return std::make_error_code(std::errc::file_too_large);
    // With st_size 10000 and maxBytes 4096, a head read gets 4096 bytes. A negative maxBytes
    // counts as 0, and data added after the fstat is not read.
    out.resize(qsizetype(std::min<qint64>(st.st_size, std::max<qint64>(0, maxBytes))));
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(in.fd, out.data() + done, std::size_t(out.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return lastError();
        }
        if (n == 0)
            break;
        done += n;
    }
    // The file may have shrunk since the fstat, so unread bytes are cut off.
    out.truncate(done);
    return {};
}

} // namespace

std::error_code PosixFileOps::readRegularFile(const fs::path& path, qint64 maxBytes, QByteArray& out) const
{
    return readRegular(path, maxBytes, true, out);
}

std::error_code PosixFileOps::readRegularFileHead(const fs::path& path, qint64 maxBytes, QByteArray& out) const
{
    return readRegular(path, maxBytes, false, out);
}

QImage PosixFileOps::thumbnail(const fs::path& path, int maxPixelSize) const
{
    if (maxPixelSize <= 0)
        return {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st {};
    QFile file;
    // The file owns the descriptor from here on and closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // The stored size is before rotation; the bound applies to either side alike.
    if (size.width() > maxPixelSize || size.height() > maxPixelSize)
        size.scale(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
    // Scaling 4000 x 10 to a bound of 256 gives 256 x 0, which this raises to 256 x 1. Images
    // within the bound keep their size.
    reader.setScaledSize(size.expandedTo({1, 1}));
    return reader.read();
}

std::optional<fs::path> PosixFileOps::canonical(const fs::path& path) const
{
    // The path need not exist: symlinks are resolved for the part that does, and the rest is
    // normalised as text.
    std::error_code ec;
    auto result = fs::weakly_canonical(path, ec);
    if (ec)
        return std::nullopt;
    return result;
}

} // namespace tarvik::linux_platform
