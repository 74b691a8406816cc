/*
 * Carries a folder change through to the tray's file list. The watch callback is debounced,
 * startRescan copies the list on the tray's thread, a worker checks the copy against the disk, and
 * the outcome is queued back to the tray. It is applied only if the list still matches the copy.
 * The running_ and again_ flags keep one scan under way and fold later changes into one more.
 */
#include "tray/tray_folder_monitor.h"

#include "platform/worker_pool.h"

#include "tray/tray.h"
#include "tray/tray_file.h"
#include "tray/tray_storage.h"

#include <QThreadPool>

#include <set>

namespace fs = std::filesystem;

namespace tarvik {

namespace {

constexpr double kRescanDelay = 0.2;

} // namespace

TrayFolderMonitor::TrayFolderMonitor(Tray& tray, const TrayContext& context)
    : tray_(tray), fileWatch_(context.fileWatch), fileOps_(context.fileOps), scanPool_(makeWorkerPool(QStringLiteral("Tray.scan")))
{
    // Without a scheduler there is no debouncer, and folderDidChange starts the rescan at once.
    if (context.scheduler)
        debounce_ = std::make_unique<Debouncer>(context.scheduler);
}

TrayFolderMonitor::~TrayFolderMonitor()
{
    // The worker holds raw pointers to the tray and the file operations, so it has to finish
    // before destruction goes on.
    scanPool_->waitForDone();
    if (fileWatch_)
        for (auto& [folder, handle] : watches_)
            fileWatch_->unwatch(handle);
}

void TrayFolderMonitor::waitForDone()
{
    scanPool_->waitForDone();
}

void TrayFolderMonitor::start()
{
    const auto& folder = tray_.trayFolder();
    if (!folder || !fileWatch_ || watches_.count(*folder))
        return;
    sync();
}

void TrayFolderMonitor::stop()
{
    if (fileWatch_)
        for (auto& [folder, handle] : watches_)
            fileWatch_->unwatch(handle);
    watches_.clear();
    // This drops only a rescan that has not started; one already on the worker still delivers its
    // result.
    if (debounce_)
        debounce_->cancel();
}

void TrayFolderMonitor::sync()
{
    if (!fileWatch_)
        return;
    // A set, so ten files in one folder ask for a single watch.
    std::set<fs::path> wanted;
    if (tray_.trayFolder())
        wanted.insert(*tray_.trayFolder());
    for (const TrayFile* f : tray_.files())
        wanted.insert(f->path().parent_path());
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (!wanted.count(it->first)) {
            fileWatch_->unwatch(it->second);
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    for (const fs::path& folder : wanted) {
        if (watches_.count(folder))
            continue;
        const auto handle = fileWatch_->watch(folder, &tray_, [this] { folderDidChange(); });
        // A watch that could not be made is not recorded, so the next sync tries that folder
        // again.
        if (handle != FileWatch::kNoHandle)
            watches_.emplace(folder, handle);
    }
}

void TrayFolderMonitor::folderDidChange()
{
    if (debounce_)
        debounce_->schedule(kRescanDelay, &tray_, [this] { startRescan(); });
    else
        startRescan();
}

void TrayFolderMonitor::startRescan()
{
    if (!fileOps_)
        return;
    if (running_) {
        // However many changes arrive during a scan, they lead to one further scan.
        again_ = true;
        return;
    }
    running_ = true;
    // The worker gets copies of paths and identities, because the TrayFile objects belong to the
    // tray's thread and may go away during the scan.
    std::vector<tray_storage::ScanItem> snapshot;
    snapshot.reserve(tray_.files().size());
    for (const TrayFile* f : tray_.files())
        snapshot.push_back({f->path(), f->identity()});
    const FileOps* ops = fileOps_;
    // Results go to the tray's queue, in order with its other workers' results.
    Tray* tray = &tray_;
    scanPool_->start([this, tray, ops, snapshot = std::move(snapshot)]() mutable {
        auto outcomes = tray_storage::rescan(*ops, snapshot);
        QMetaObject::invokeMethod(tray, [this, s = std::move(snapshot), o = std::move(outcomes)] {
            // Cleared before folderDidChange below: without a debouncer that call goes straight
            // into startRescan, which would otherwise only set again_ and return.
            running_ = false;
            const std::vector<TrayFile*>& files = tray_.files();
            bool applied = false;
            // Outcomes are matched to files by index, so they hold only if the list has the same
            // length and the same path at each place. A file added during the scan makes the
            // result stale, and a new scan is asked for.
            bool stale = s.size() != files.size();
            for (std::size_t i = 0; !stale && i < s.size(); ++i)
                stale = s[i].path != files[i]->path();
            if (!stale) {
                applied = true;
                using K = tray_storage::ScanOutcome;
                std::vector<TrayFile*> next;
                next.reserve(files.size());
                bool listChanged = false;
                bool moved = false;
                for (std::size_t i = 0; i < o.size(); ++i) {
                    TrayFile* f = files[i];
                    switch (o[i].kind) {
                    // Nothing certain was learned about this file, so it stays as it was.
                    case K::unknown:
                        next.push_back(f);
                        break;
                    case K::present:
                    case K::moved:
                        // The paths are compared before refreshName, which overwrites the old one.
                        moved = moved || o[i].path != f->path();
                        f->refreshName(o[i].path, o[i].identity);
                        next.push_back(f);
                        break;
                    case K::replaced:
                        // Another file now sits at this place, so it enters as a new item with its
                        // own id, no stack and the current time.
                        next.push_back(new TrayFile(o[i].path, o[i].identity, std::nullopt, tray_.now()));
                        listChanged = true;
                        break;
                    case K::vanished:
                        listChanged = true;
                        break;
                    }
                }
                // A changed list goes through setFiles even if other files moved too; filesMoved
                // is for moves alone.
                if (listChanged)
                    tray_.setFiles(std::move(next));
                else if (moved)
                    tray_.filesMoved();
            } else {
                again_ = true;
            }
            if (again_ && tray_.isMonitoring()) {
                again_ = false;
                folderDidChange();
            }
            // Sent for stale results as well, with false, so every finished scan is reported.
            Q_EMIT tray_.rescanFinished(applied);
        }, Qt::QueuedConnection);
    });
}

} // namespace tarvik
