/*
 * Reads a regular file into memory under a size cap and reports each refusal as a status with a
 * text. The checks run on the open descriptor, and the read loop then counts the bytes itself,
 * because the reported size may be out of date by then.
 */
#include "start_up_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {

namespace {

StartUpFile refused(StartUpFile::Status status, QString error)
{
    StartUpFile result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

StartUpFile StartUpFile::read(const QString& path, qint64 cap)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Copied at once, since later calls may overwrite `errno`.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) // nothing there, or a folder on the way is missing
            return refused(Status::missing, errnoText(error));
        return refused(Status::failed, errnoText(error));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refused(Status::failed, errnoText(errno));
    if (!S_ISREG(st.st_mode))
        return refused(Status::notRegular, QStringLiteral("not a regular file"));
    if (st.st_size > cap)
        return refused(Status::tooLarge, QStringLiteral("larger than %1 bytes").arg(cap));

    // The size can change while reading: never read past the cap either way.
    StartUpFile result;
    // The spare byte lets the end of an unchanged file show without growing the buffer: 100 bytes
    // fill 100 of 101, and the next read returns 0.
    result.bytes.resize(qsizetype(st.st_size) + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == result.bytes.size()) {
            if (filled > cap)
                return refused(Status::tooLarge, QStringLiteral("larger than %1 bytes").arg(cap));
            // Here `filled` is at most `cap`, so the buffer gains at least one byte. A full buffer
            // of 101 grows to 4298, or to `cap + 1` if that is less.
            result.bytes.resize(qsizetype(std::min<qint64>(cap + 1, filled * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, result.bytes.data() + filled, size_t(result.bytes.size() - filled));
        if (n < 0) {
            // A signal interrupted the read before it got data; try again.
            if (errno == EINTR)
                continue;
            return refused(Status::failed, errnoText(errno));
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > cap)
        return refused(Status::tooLarge, QStringLiteral("larger than %1 bytes").arg(cap));
    result.bytes.truncate(qsizetype(filled));
    result.status = Status::read;
    return result;
}

} // namespace tarvik
