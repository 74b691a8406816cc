#pragma once

#include "platform/file_ops.h"

#include <QString>
#include <QStringList>

#include <filesystem>

namespace tarvik {

// The theme icon names of the file's type, best first. Reads at most the first few KiB
// of a regular file, never opens anything else (a FIFO named ".png" does not block).
// Worker threads.
QStringList trayIconCandidates(const FileOps& ops, const std::filesystem::path& path);

// The first name the icon theme has, else the plain document symbol. Each name is asked
// of the theme once per process (GUI thread).
QString trayThemeIcon(const QStringList& candidates);

} // namespace tarvik
