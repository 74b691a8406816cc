#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include "settings-model/track.h"

#include <memory>
#include <mutex>

namespace tarvik {

class ApplicationLookup;
class CommandRunner;

// Finds applications by desktop entry id in the XDG data folders and launches them.
// Lookups may come from any thread; icons are drawn once per id and kept.
class SystemIntegrationHelper {
public:
    // `dataDirs` most important first; empty: XDG_DATA_HOME, then XDG_DATA_DIRS.
    SystemIntegrationHelper(CommandRunner* runner, QStringList dataDirs = {});
    ~SystemIntegrationHelper();

    SystemAppMeta appMeta(const QString& bundleIdentifier) const;
    // Launches through `gio launch`; an unknown id does nothing.
    void openApp(const QString& bundleIdentifier) const;

    // The entry's file; empty when there is none or the id could name another path.
    QString desktopEntryPath(const QString& bundleIdentifier) const;
    // The entry's Name; empty for a malformed, hidden or nameless entry.
    static QString displayName(const QString& path);

private:
    CommandRunner* runner_;
    QStringList dataDirs_;
    std::unique_ptr<ApplicationLookup> icons_;
    mutable std::mutex lock_;
    mutable QHash<QString, QImage> iconCache_;
};

} // namespace tarvik
