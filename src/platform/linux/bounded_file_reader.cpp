/*
 * Reads a small regular file whole into memory, refusing by type and size before any byte is read.
 */
#include "bounded_file_reader.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik::linux_platform {

std::optional<QByteArray> readBoundedRegularFile(const char* path, qint64 maxBytes)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file measured is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    // A file that shrank meanwhile, or a read error, yields just the bytes obtained.
    data.truncate(got);
    return data;
}

} // namespace tarvik::linux_platform
