/*
 * Keeps an ordered list of files in memory and mirrors it to a state file, with disk work done on
 * worker pools. Each worker job posts its result back to the tray as a queued call, so the list,
 * the status and the signals are changed on the tray's own thread. Loading, adding and removing
 * all end in one assignment, setFiles, which prunes the selection, updates the model, starts or
 * stops the monitors and asks for a save. Status and error text are shared by loading, saving,
 * adding and opening, so a separate flag remembers whether a save has failed.
 */
#include "tray.h"

#include "tray_file.h"
#include "tray_folder_monitor.h"
#include "tray_icons.h"
#include "tray_items_model.h"
#include "tray_keyboard.h"
#include "tray_log.h"
#include "tray_rules.h"
#include "tray_storage.h"

#include "platform/file_urls.h"
#include "platform/url_opener.h"
#include "platform/worker_pool.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThreadPool>

#include <algorithm>
#include <unordered_set>

namespace fs = std::filesystem;

namespace tarvik {

// The threshold is info, so the debug lines below stay silent until Qt's logging rules enable
// them.
Q_LOGGING_CATEGORY(lcTray, "tarvik.tray", QtInfoMsg)

namespace {

// Wait between a failed write and the next attempt. The retry takes a fresh snapshot, so it writes
// the list as it is then, not as it was when the write failed.
constexpr double kSaveRetryDelay = 5.0;
constexpr int kThumbnailSize = 256;

} // namespace

// Built on the io worker and moved to applyLoad. When dataFolder is false the other two members
// are left empty; trayFolder can also be empty on its own, when the data folder exists but its
// subfolder could not be made.
struct TrayLoadResult {
    bool dataFolder = false;
    std::optional<fs::path> trayFolder;
    tray_storage::Loaded loaded;
};

// A named type of its own, so that tray.h can declare it ahead without including the storage
// header.
struct TrayCopyResult : tray_storage::Copied {};

// Empty when Qt knows no such location; a tray given no data folder still works but loads and
// saves nothing.
std::optional<fs::path> TrayContext::standardDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return fs::path(base.toStdString()) / "Tarvik";
}

std::optional<fs::path> TrayContext::standardTemporaryRoot()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        return std::nullopt;
    return fs::path(base.toStdString()) / "Tarvik";
}

// ctx_ is declared first and so is initialised first; the members after it must read ctx_, because
// the parameter has been moved from. Without file operations or a data folder the tray is ready at
// once: no writer exists, no load is queued and loadFinished is not emitted.
Tray::Tray(TrayContext context, QObject* parent)
    : QObject(parent),
      ctx_(std::move(context)),
      model_(std::make_unique<TrayItemsModel>()),
      keyboard_(std::make_unique<TrayKeyboard>(*this, ctx_.keyEvents)),
      ioPool_(makeWorkerPool(QStringLiteral("Tray.copy"))),
      thumbnailPool_(makeWorkerPool(QStringLiteral("Tray.thumbnail"))),
      folderMonitor_(std::make_unique<TrayFolderMonitor>(*this, ctx_))
{
    if (ctx_.scheduler)
        saveRetry_ = std::make_unique<Debouncer>(ctx_.scheduler);
    if (!ctx_.fileOps || !ctx_.dataFolder) {
        status_ = Status::ready;
        return;
    }
    writer_ = std::make_unique<TrayStateWriter>(*ctx_.fileOps, *ctx_.dataFolder / "tray_state.json");
    // A successful write clears the status only after a failed save, so a message left by open or
    // addFiles survives ordinary saves. Each failure schedules another attempt if there is a
    // scheduler.
    connect(writer_.get(), &TrayStateWriter::written, this, [this](bool ok, const QString& error) {
        if (ok && saveError_) {
            saveError_ = false;
            setStatus(Status::ready, {});
        } else if (!ok) {
            saveError_ = true;
            setStatus(Status::failed, error);
            if (saveRetry_)
                saveRetry_->schedule(kSaveRetryDelay, this, [this] { requestSave(); });
        }
        Q_EMIT stateWritten(ok);
    }, Qt::QueuedConnection);

    FileOps* ops = ctx_.fileOps;
    const fs::path data = *ctx_.dataFolder;
    // The load runs off the constructor's thread, so callers see an empty list in the loading
    // state until applyLoad has run. ioTrayFolder_ is set here for the later copy jobs on this
    // pool; trayFolder_ is its counterpart for the tray's own thread.
    ioPool_->start([this, ops, data, staging = ctx_.temporaryRoot] {
        TrayLoadResult result;
        // makeFolders gives back something that tests true on failure, hence the negation here and
        // in the next check.
        result.dataFolder = !ops->makeFolders(data);
        if (result.dataFolder && !ops->makeFolders(data / "TrayFiles"))
            result.trayFolder = data / "TrayFiles";
        ioTrayFolder_ = result.trayFolder;
        if (result.dataFolder)
            result.loaded = tray_storage::load(*ops, data / "tray_state.json", result.trayFolder);
        // Staging left by a crash or a quit mid-copy: the list holds only the tray's own
        // copies, so nothing refers to it.
        if (staging)
            tray_storage::cleanUpTemporaryFiles(*ops, *staging, std::nullopt);
        QMetaObject::invokeMethod(this, [this, r = std::move(result)]() mutable { applyLoad(std::move(r)); },
                                  Qt::QueuedConnection);
    });
}

// Jobs hold a bare pointer to the tray, and ioTrayFolder_ would be destroyed before the pools are,
// so the waiting has to happen here while every member is still alive. Results already posted but
// not delivered are dropped by Qt with the object; call flush() first to keep them.
Tray::~Tray()
{
    ioPool_->waitForDone();
    folderMonitor_->waitForDone();
    thumbnailPool_->waitForDone();
}

QAbstractItemModel* Tray::itemsModel() const
{
    return model_.get();
}

const std::vector<TrayItem>& Tray::items() const
{
    return model_->items();
}

std::optional<fs::path> Tray::stateFile() const
{
    if (!ctx_.dataFolder)
        return std::nullopt;
    return *ctx_.dataFolder / "tray_state.json";
}

std::optional<fs::path> Tray::temporaryDropFolder() const
{
    if (!ctx_.temporaryRoot)
        return std::nullopt;
    return *ctx_.temporaryRoot / "TarvikTemp";
}

QDateTime Tray::now() const
{
    // No clock of its own: a tray made without a scheduler has no time.
    return ctx_.scheduler ? ctx_.scheduler->wallNow() : QDateTime();
}

// Repeating the same status and text neither logs nor signals again, so a save that keeps failing
// with one message is reported once.
void Tray::setStatus(Status status, const QString& error)
{
    if (status == status_ && error == errorText_)
        return;
    status_ = status;
    errorText_ = error;
    if (!error.isEmpty())
        qCWarning(lcTray).noquote() << error;
    Q_EMIT statusChanged();
}

void Tray::applyLoad(TrayLoadResult result)
{
    trayFolder_ = result.trayFolder;
    if (!result.dataFolder) {
        // Nowhere to keep anything: files are used where they lie and nothing is saved.
        writer_.reset();
        setStatus(Status::ready, {});
        Q_EMIT loadFinished();
        return;
    }
    auto& loaded = result.loaded;
    if (loaded.decoded.damaged) {
        // Must come before setFiles below, which requests a save: the damaged file has to be
        // marked for setting aside before anything can overwrite it.
        writer_->setAsideBeforeNextWrite(now());
        setStatus(Status::failed, tr("The tray state file could not be read in full (%1); it is kept aside at the "
                                     "next save.")
                                      .arg(loaded.decoded.problem));
    } else {
        setStatus(Status::ready, {});
    }
    // A file that could not be read at all leaves the list as it is; a readable one is
    // assigned, also when empty, so the file is rewritten without what is gone.
    const bool readable = loaded.stateExists && (!loaded.decoded.damaged || !loaded.decoded.records.empty()
                                                 || loaded.missing > 0);
    // For example, a damaged file with 0 records and 0 missing is skipped, while a damaged one
    // with 0 records and 3 missing still assigns an empty list.
    if (readable) {
        std::vector<TrayFile*> list;
        list.reserve(loaded.decoded.records.size());
        const QDateTime loadTime = now();
        for (std::size_t i = 0; i < loaded.decoded.records.size(); ++i) {
            // identities runs parallel to records: index i in both describes the same file.
            TrayRecord& r = loaded.decoded.records[i];
            // The stored date is written for every file but not taken back: a restored
            // item was added when it was loaded.
            list.push_back(new TrayFile(std::move(r.path), loaded.identities[i], r.stackId, loadTime));
        }
        setFiles(std::move(list));
    }
    Q_EMIT loadFinished();
}

// Takes ownership through the QObject parent and installs the hooks a file uses to reach the tray.
// The parent doubles as the mark of adoption, so files carried over from the previous list pass
// through untouched.
void Tray::adopt(TrayFile* file)
{
    if (file->parent() == this)
        return;
    file->setParent(this);
    file->renamer = [this](TrayFile* f, const QString& text) { renameFile(f, text); };
    file->iconLookup = [this](TrayFile* f) {
        if (!ctx_.fileOps)
            return;
        const FileOps* ops = ctx_.fileOps;
        // The worker only carries the weak pointer and works from a copied path; the file object
        // itself is looked at again back on the tray's thread, where it may have been deleted
        // meanwhile.
        const QPointer<TrayFile> weak(f);
        thumbnailPool_->start([this, ops, weak, path = f->path()] {
            const QStringList names = trayIconCandidates(*ops, path);
            QMetaObject::invokeMethod(this, [weak, names] {
                if (weak)
                    weak->setIconName(trayThemeIcon(names));
            }, Qt::QueuedConnection);
        });
    };
    file->thumbnailer = [this](TrayFile* f) {
        if (!ctx_.fileOps)
            return;
        FileOps* ops = ctx_.fileOps;
        const QPointer<TrayFile> weak(f);
        thumbnailPool_->start([this, ops, weak, path = f->path()] {
            const QImage image = ops->thumbnail(path, kThumbnailSize);
            if (image.isNull())
                return; // the file's icon stays
            QMetaObject::invokeMethod(this, [weak, image] {
                if (weak)
                    weak->setThumbnail(image);
            }, Qt::QueuedConnection);
        });
    };
}

// The list may mix files already held with new, unowned ones. The order matters: selection and
// rename are settled against the new list before it is stored, the model is updated before files
// are released, and the save comes last so that it records the stored list.
void Tray::setFiles(std::vector<TrayFile*> next)
{
    for (TrayFile* f : next)
        adopt(f);
    const auto listed = [&next](TrayFile* f) {
        for (TrayFile* n : next)
            if (n->isSameFile(*f))
                return true;
        return false;
    };
    // 1. Before storing: selection, monitors, live activity.
    if (!selectedFiles_.isEmpty()) {
        QList<TrayFile*> kept;
        for (TrayFile* f : selectedFiles_)
            if (listed(f))
                kept.append(f);
        if (kept.size() != selectedFiles_.size()) {
            selectedFiles_ = kept;
            Q_EMIT selectedFilesChanged();
        }
    }
    // The flag is tested rather than the pointer, because editingFile_ turns null if its object is
    // deleted and the claim must still be ended. The rename belongs to one object: an equal file
    // held in another object does not keep it going.
    if (editingClaimed_) {
        TrayFile* edited = editingFile_;
        bool stays = false;
        for (TrayFile* n : next)
            stays = stays || (edited && n == edited);
        if (!stays)
            endEditing();
    }
    if (next.empty())
        stopMonitors();
    if (ctx_.activity) {
        // Raised exactly while the tray holds files, whatever the settings show.
        const bool active = ctx_.activity->isTrayActive();
        if (!next.empty() && !active)
            ctx_.activity->insertTray();
        else if (next.empty() && active)
            ctx_.activity->removeTray();
    }

    // 2. Store; observers hear of it only when it differs file by file.
    bool equal = next.size() == files_.size();
    for (std::size_t i = 0; equal && i < next.size(); ++i)
        equal = next[i]->isSameFile(*files_[i]);
    const bool hadFiles = !files_.empty();
    // Compares objects, while `equal` compares the files they stand for. A new object for the same
    // file makes `equal` true and this false: the model is updated, but filesChanged is not
    // emitted.
    const bool sameItems = next == files_;
    // Going from [a, b] to [a, b, c] only appends, so nothing can have left and the search below
    // is skipped. The size test comes first because std::equal reads as many elements of next as
    // files_ has.
    const bool appended = next.size() > files_.size() && std::equal(files_.begin(), files_.end(), next.begin());
    std::vector<TrayFile*> leaving;
    if (!sameItems && !appended) {
        std::unordered_set<TrayFile*> staying(next.begin(), next.end());
        for (TrayFile* f : files_)
            if (!staying.count(f))
                leaving.push_back(f);
    }
    files_ = std::move(next);
    if (!sameItems)
        model_->update(files_);
    // The hooks are cut at once so a released file can no longer reach the tray. Deletion waits
    // for the event loop, since code further up the call stack may still hold the pointer; worker
    // results that arrive later find their weak pointer null.
    for (TrayFile* f : leaving) {
        qCDebug(lcTray).noquote() << "removed:" << f->name();
        f->renamer = nullptr;
        f->thumbnailer = nullptr;
        f->iconLookup = nullptr;
        f->deleteLater();
    }
    if (!equal)
        Q_EMIT filesChanged();
    if (hadFiles != hasFiles())
        Q_EMIT hasFilesChanged();

    // 3. After storing: indices, monitors, save.
    const int count = int(files_.size());
    // With 3 files left, index 3 is dropped and index 2 stays, though it may now point at a
    // different file.
    if (baseFileIndex_ && *baseFileIndex_ >= count)
        baseFileIndex_.reset();
    if (lastSelectedIndex_ && *lastSelectedIndex_ >= count)
        lastSelectedIndex_.reset();
    // Runs only on the change from not monitoring to monitoring; later assignments just sync the
    // folder monitor.
    if (!files_.empty() && !isMonitoring_) {
        keyboard_->startFlagsChangedMonitor();
        keyboard_->startKeyDownMonitor();
        folderMonitor_->start();
        setMonitoring(true);
    } else if (files_.empty() && isMonitoring_) {
        stopMonitors();
    }
    if (isMonitoring_)
        folderMonitor_->sync();
    // Unconditional, even for an equal list: applyLoad relies on this to rewrite the state file.
    requestSave();
}

// Copies the whole list into plain records, so the writer needs no access to the file objects.
// Does nothing when there is no writer.
void Tray::requestSave()
{
    if (!writer_)
        return;
    std::vector<TrayRecord> records;
    records.reserve(files_.size());
    for (const TrayFile* f : files_)
        records.push_back({f->path(), f->addedAt(), f->name(), f->stackId()});
    writer_->submit(std::move(records));
}

// URLs that give no local path are skipped without a message; if none is left, addFiles returns
// without emitting addFinished.
void Tray::addUrls(const QList<QUrl>& urls)
{
    std::vector<fs::path> paths;
    for (const QUrl& url : urls)
        if (auto p = pathFromFileUrl(url.toEncoded()))
            paths.push_back(std::move(*p));
    addFiles(paths);
}

// One job handles the whole call, which keeps the sources in order and lets applyAdd treat them as
// one group. An empty list emits nothing; without file operations every source is reported as
// failed straight away.
void Tray::addFiles(const std::vector<fs::path>& sources)
{
    if (sources.empty())
        return;
    if (!ctx_.fileOps) {
        setStatus(Status::failed, tr("Files cannot be added here."));
        Q_EMIT addFinished(0, int(sources.size()));
        return;
    }
    FileOps* ops = ctx_.fileOps;
    ioPool_->start([this, ops, sources, staging = ctx_.temporaryRoot] {
        // Made again when something removed it while the program ran.
        if (ioTrayFolder_)
            ops->makeFolders(*ioTrayFolder_);
        std::vector<TrayCopyResult> copied;
        copied.reserve(sources.size());
        for (const fs::path& source : sources) {
            // Purely textual: "/x/a/../b.txt" becomes "/x/b.txt" without touching the disk or
            // resolving links.
            const fs::path normal = source.lexically_normal();
            copied.push_back({tray_storage::copyIntoFolder(*ops, normal, ioTrayFolder_)});
            // Has to follow the copy, as it is given the outcome of that copy along with the
            // source.
            if (staging)
                tray_storage::releaseStaging(*ops, *staging, normal, copied.back());
        }
        QMetaObject::invokeMethod(this, [this, c = std::move(copied)]() mutable { applyAdd(std::move(c)); },
                                  Qt::QueuedConnection);
    });
}

// Turns the copy results into files and appends the new ones. A result without a path counts as an
// error; a notice can also accompany a successful copy.
void Tray::applyAdd(std::vector<TrayCopyResult> copied)
{
    QStringList errors;
    QStringList notices;
    std::vector<const TrayCopyResult*> collected;
    for (const TrayCopyResult& c : copied) {
        if (c.path)
            collected.push_back(&c);
        else
            errors.append(c.error);
        if (!c.notice.isEmpty())
            notices.append(c.notice);
    }
    // Decided before the duplicate check, as the stack of the whole call.
    std::optional<QUuid> stack;
    // With three sources of which one fails, two are collected and share a stack. If one of those
    // is then a duplicate, the single file added still carries the stack's id.
    if (collected.size() >= 2)
        stack = QUuid::createUuid();
    std::vector<TrayFile*> next = files_;
    const QDateTime addedAt = now();
    int added = 0;
    // The check runs against next, not files_, so it also catches two equal files within the same
    // call. A duplicate has no parent yet and must be deleted by hand.
    for (const TrayCopyResult* c : collected) {
        auto* file = new TrayFile(*c->path, c->identity, stack, addedAt);
        bool present = false;
        for (TrayFile* f : next)
            present = present || f->isSameFile(*file);
        if (present) {
            delete file;
            continue;
        }
        next.push_back(file);
        ++added;
    }
    // What was left out is said, also when everything else of the drop was taken.
    if (!errors.isEmpty() || !notices.isEmpty())
        setStatus(Status::failed, (errors + notices).join(QLatin1Char('\n')));
    else if (status_ == Status::failed && !saveError_)
        setStatus(Status::ready, {});
    if (added > 0)
        withAnimation(filesSpring(), [&] { setFiles(std::move(next)); });
    // Duplicates appear in neither number: four sources with one error and one duplicate give 2
    // added and 1 failed.
    Q_EMIT addFinished(added, int(errors.size()));
}

// The checks touch the disk and so run on the io worker; the opener is called back on the tray's
// thread. A refusal is shown even if the file has left the list by then, but an allowed file that
// has left is not opened.
void Tray::open(TrayFile* file)
{
    if (!file)
        return;
    if (!ctx_.opener) {
        setStatus(Status::failed, tr("Files cannot be opened here."));
        return;
    }
    const QPointer<TrayFile> weak(file);
    ioPool_->start([this, weak, path = file->path(), name = file->name()] {
        std::error_code ec;
        // Looks at the link itself, so a dangling link does not count as missing; the next line
        // follows the link, so a link to an executable is refused as well.
        const auto st = fs::symlink_status(path, ec);
        const auto target = fs::status(path, ec);
        // One execute bit is enough: mode 0644 passes, 0755 or 0654 does not. The regular-file
        // test spares folders, whose execute bits mean permission to enter.
        const bool runnable = fs::is_regular_file(target)
                              && (target.permissions() & (fs::perms::owner_exec | fs::perms::group_exec
                                                          | fs::perms::others_exec)) != fs::perms::none;
        QString refusal;
        if (tray_rules::isLauncherName(path.filename().native()))
            refusal = tr("“%1” is a launcher; the tray does not start programs.").arg(name);
        else if (runnable)
            refusal = tr("“%1” is an executable file; the tray does not start programs.").arg(name);
        else if (!fs::exists(st))
            refusal = tr("“%1” is no longer in the tray folder.").arg(name);
        QMetaObject::invokeMethod(this, [this, weak, path, refusal] {
            if (!refusal.isEmpty()) {
                setStatus(Status::failed, refusal);
                return;
            }
            if (!weak || !ctx_.opener)
                return;
            qCDebug(lcTray).noquote() << "open:" << weak->name();
            // The opener may answer after the tray or the file is gone, hence the weak pointer and
            // the copied name.
            const QPointer<Tray> self(this);
            const QString name = weak->name();
            ctx_.opener->openFile(path, [self, name](bool ok) {
                if (self && !ok)
                    self->setStatus(Status::failed, tr("No application opened “%1”.").arg(name));
            });
        }, Qt::QueuedConnection);
    });
}

// Matches by file, not by object. The remaining selection is worked out before setFiles, which
// prunes selectedFiles_ itself. The base index is cleared because removal shifts positions.
void Tray::removeFile(TrayFile* file)
{
    if (!file)
        return;
    std::vector<TrayFile*> next;
    next.reserve(files_.size());
    for (TrayFile* f : files_)
        if (!f->isSameFile(*file))
            next.push_back(f);
    QList<TrayFile*> selection;
    for (TrayFile* f : selectedFiles_)
        if (!f->isSameFile(*file))
            selection.append(f);
    setFiles(std::move(next));
    setSelectedFiles(selection);
    setBaseFileIndex(std::nullopt);
}

// With A and B selected, removing C takes C alone, while removing A takes both. A null file also
// stands for the whole selection.
void Tray::remove(TrayFile* file)
{
    bool selected = false;
    if (file)
        for (TrayFile* f : selectedFiles_)
            selected = selected || f->isSameFile(*file);
    if (file && !selected) {
        withAnimation(filesSpring(), [&] { removeFile(file); });
        if (files_.empty())
            cleanUpTemporaryFiles();
        return;
    }
    std::vector<TrayFile*> next;
    for (TrayFile* f : files_) {
        bool inSelection = false;
        for (TrayFile* s : selectedFiles_)
            inSelection = inSelection || s->isSameFile(*f);
        if (!inSelection)
            next.push_back(f);
    }
    setFiles(std::move(next));
    setSelectedFiles({});
    setBaseFileIndex(std::nullopt);
}

void Tray::setMonitoring(bool on)
{
    if (isMonitoring_ == on)
        return;
    isMonitoring_ = on;
    Q_EMIT isMonitoringChanged();
}

void Tray::startFolderMonitor()
{
    folderMonitor_->start();
}

// The list holds the same objects as before, so setFiles would see no change and leave the model
// alone; the model is therefore told directly.
void Tray::filesMoved()
{
    model_->update(files_, true);
    requestSave();
}

AnimationSpec Tray::filesSpring()
{
    return AnimationSpec::of(kTrayFilesSpring);
}

void Tray::withAnimation(const AnimationSpec& animation, const std::function<void()>& changes)
{
    model_->withAnimation(animation, changes);
}

// Clearing the flag is what lets the next setFiles with a non-empty list start the monitors again.
void Tray::stopMonitors()
{
    keyboard_->stopMonitors();
    folderMonitor_->stop();
    setMonitoring(false);
}

void Tray::cleanUpTemporaryFiles(const std::optional<fs::path>& folder)
{
    if (!ctx_.fileOps || !ctx_.temporaryRoot)
        return;
    FileOps* ops = ctx_.fileOps;
    // Uses the same pool as the copy jobs and captures values instead of the tray.
    ioPool_->start([ops, root = *ctx_.temporaryRoot, folder] { tray_storage::cleanUpTemporaryFiles(*ops, root, folder); });
}

// Blocks the caller and must run on the tray's thread, because Qt delivers posted events only
// there. The order is fixed: finishing jobs post their results, delivering those may submit a
// newer list, and only then is the writer flushed.
void Tray::flush()
{
    ioPool_->waitForDone();
    folderMonitor_->waitForDone();
    thumbnailPool_->waitForDone();
    // Results the workers handed back are applied before the last write.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (writer_)
        writer_->flush();
}

} // namespace tarvik
