// The tray's selection and the tray pages whose windows take its keys.
#include "tray.h"

#include "tray_file.h"
#include "tray_folder_monitor.h"
#include "tray_keyboard.h"
#include "tray_log.h"

#include <algorithm>

namespace tarvik {

// The new list is stored even when it matches, but the revision and the signal move only on a
// difference. Order counts: the same files in another order are a change. The old entries are
// dereferenced for this, so they must still be alive.
void Tray::setSelectedFiles(QList<TrayFile*> files)
{
    bool equal = files.size() == selectedFiles_.size();
    for (qsizetype i = 0; equal && i < files.size(); ++i)
        equal = files[i]->isSameFile(*selectedFiles_[i]);
    selectedFiles_ = std::move(files);
    if (!equal) {
        ++selectionRevision_;
        if (lcTray().isDebugEnabled()) {
            QStringList names;
            for (const TrayFile* f : selectedFiles_)
                names << f->name();
            qCDebug(lcTray).noquote() << "selected:" << names.join(QLatin1String(", "));
        }
        Q_EMIT selectedFilesChanged();
    }
}

bool Tray::isSelected(const TrayFile* file) const
{
    if (!file)
        return false;
    for (const TrayFile* f : selectedFiles_)
        if (f->isSameFile(*file))
            return true;
    return false;
}

// A window is entered once per page shown in it, so it may appear twice. Repeated calls leave
// running keyboard monitors as they are.
void Tray::trayPageShown(QObject* window)
{
    pageWindows_.push_back(window);
    Q_EMIT visibleTrayViewsChanged();
    keyboard_->startFlagsChangedMonitor();
    keyboard_->startKeyDownMonitor();
    folderMonitor_->start();
}

void Tray::trayPageHidden(QObject* window)
{
    const auto it = std::find(pageWindows_.begin(), pageWindows_.end(), window);
    if (it != pageWindows_.end()) {
        // Removes one entry only, so a window with another page still showing keeps its keys. The
        // monitors stop when the last entry goes.
        pageWindows_.erase(it);
        Q_EMIT visibleTrayViewsChanged();
    }
    if (pageWindows_.empty())
        stopMonitors();
}

// Compares addresses without dereferencing the window.
bool Tray::showsPageIn(const QObject* window) const
{
    return window && std::find(pageWindows_.begin(), pageWindows_.end(), window) != pageWindows_.end();
}

void Tray::setBaseFileIndex(std::optional<int> index)
{
    baseFileIndex_ = index;
}

void Tray::setLastSelectedIndex(std::optional<int> index)
{
    lastSelectedIndex_ = index;
}

} // namespace tarvik
