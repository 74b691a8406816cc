#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik {

// A file read whole at start-up. Only a regular file is read, opened without blocking
// and only up to a size cap: a FIFO, a device or a runaway file at the path can neither
// hang start-up nor exhaust memory. Whatever is refused is left untouched.
struct StartUpFile {
    enum class Status { read, missing, notRegular, tooLarge, failed };

    static constexpr qint64 defaultCap = 16 * 1024 * 1024;

    static StartUpFile read(const QString& path, qint64 cap = defaultCap);

    Status status = Status::missing;
    QByteArray bytes;
    QString error; // why it was not read, for a report
};

} // namespace tarvik
