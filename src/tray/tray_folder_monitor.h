#pragma once

#include "platform/file_watch.h"

#include <filesystem>
#include <map>
#include <memory>

class QThreadPool;

namespace tarvik {

class Debouncer;
class FileOps;
class Tray;
struct TrayContext;

// Keeps the tray's files in step with the disk while the tray monitors: one watch per
// folder (the tray folder and the folders of files kept elsewhere), and once a change has
// settled a rescan on a worker that follows moved and renamed files, re-adds replaced ones
// and drops vanished ones.
class TrayFolderMonitor {
public:
    TrayFolderMonitor(Tray& tray, const TrayContext& context);
    ~TrayFolderMonitor();

    // Starts watching unless the tray folder is watched already.
    void start();
    // Watches exactly the folders the tray's files need now.
    void sync();
    // Lets go of every watch and of a pending rescan.
    void stop();
    // A watched folder changed: a rescan follows once changes settle.
    void folderDidChange();
    // Waits for a rescan under way; its result is then posted to the tray.
    void waitForDone();

private:
    void startRescan();

    Tray& tray_;
    FileWatch* fileWatch_;
    const FileOps* fileOps_;
    std::unique_ptr<Debouncer> debounce_;
    std::unique_ptr<QThreadPool> scanPool_;
    std::map<std::filesystem::path, FileWatch::Handle> watches_;
    bool running_ = false;
    bool again_ = false;
};

} // namespace tarvik
