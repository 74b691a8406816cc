#pragma once

#include "platform/application_catalog.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace tarvik::linux_platform {

// The shown applications of the desktop entries under `<data dir>/applications`, data
// dirs in priority order ($XDG_DATA_HOME, then each of $XDG_DATA_DIRS): the first entry of
// a desktop-file ID wins; hidden, not-shown-here and failed-TryExec entries are left out.
// Only regular files of a bounded size that hold valid UTF-8 are read.
class DesktopEntryCatalog final : public ApplicationCatalog {
public:
    static constexpr qint64 maxEntryBytes = 1 << 20;

    // Data dirs as byte paths, highest priority first.
    explicit DesktopEntryCatalog(QList<QByteArray> dataDirs);
    // From the environment, with the XDG defaults for unset variables.
    static QList<QByteArray> environmentDataDirs();

    Listing list() const override;

    // The argument vector of an entry's Exec value for a launch without files: split as
    // the shell would split words (no expansion, nothing run), field codes expanded inside
    // each argument. None when the value cannot be split or names no program.
    static std::optional<QStringList> execArgv(const QString& exec, const QString& name, const QString& icon,
                                               const QString& entryPath, bool terminal);

private:
    QList<QByteArray> dataDirs_;
};

} // namespace tarvik::linux_platform
