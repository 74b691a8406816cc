#pragma once

#include <QByteArray>

#include <optional>

namespace tarvik::linux_platform {

// The whole file when `path` names a regular file (links followed) of at most `maxBytes`.
// It is opened without blocking, so a FIFO or device never stalls the caller; anything
// else, or a file that cannot be opened, gives nothing.
std::optional<QByteArray> readBoundedRegularFile(const char* path, qint64 maxBytes);

} // namespace tarvik::linux_platform
