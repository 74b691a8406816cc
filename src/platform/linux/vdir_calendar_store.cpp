/*
 * Answers calendar requests by posting them to a worker object on a private thread, which owns the
 * folder index. The worker scans the folders and posts the access state and calendar list back by
 * value through applyScan(), so the getters never reach into the index. Inotify events start a
 * short timer; its timeout scans again and then fits the watches to the folders that scan
 * reported. Requests and answers are queued calls, so they run in the order they were posted.
 */
#include "vdir_calendar_store.h"

#include "vdir_index.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace tarvik::linux_platform {

namespace {
// Events of one burst (a sync writing many files) are read together.
constexpr int kCoalesceMs = 50;
// IN_MODIFY is absent, so single writes wake nothing while the writer's close does. IN_ONLYDIR
// makes adding the watch fail when the path is not a folder.
constexpr uint32_t kWatchMask = IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB | IN_ONLYDIR;
// Where a root would appear (the home folder, often): only entries coming and the folder
// going matter. Files written there, as programs do all day, wake nothing.
constexpr uint32_t kAwaitMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::vector<std::string> toStd(const QStringList& paths)
{
    std::vector<std::string> out;
    for (const auto& p : paths)
        out.push_back(QFile::encodeName(p).toStdString());
    return out;
}

// The context is guarded from the GUI thread, where it lives.
struct Guard {
    // hadContext tells a caller that passed no context, who is answered regardless, from one whose
    // context has died since: the QPointer is null in both cases.
    explicit Guard(QObject* context) : object(context), hadContext(context != nullptr) {}
    QPointer<QObject> object;
    bool hadContext;
};

// Queues `fn` to the target's thread. The guard is tested inside the queued call, on the thread
// where the context lives, so the context cannot be destroyed between the test and the answer.
template <class Fn>
void answerOn(QObject* target, const Guard& g, Fn fn)
{
    QPointer<QObject> guard = g.object;
    const bool hadContext = g.hadContext;
    QMetaObject::invokeMethod(
        target,
        [guard, hadContext, fn = std::move(fn)]() mutable {
            if (hadContext && !guard)
                return;
            fn();
        },
        Qt::QueuedConnection);
}
} // namespace

// Built on the GUI thread and then moved, so the constructor creates no notifier or timer; start()
// does that on the worker thread, where they must live.
class VdirCalendarStore::Worker final : public QObject {
public:
    Worker(VdirCalendarStore* store, std::vector<std::string> roots) : store_(store), index_(std::move(roots)) {}
    ~Worker() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    void start()
    {
        // Non-blocking, so readEvents() can read until nothing is left without hanging the thread.
        // If this fails, scans still run, but on requests such as reset() and not on file changes.
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) {
            notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
        }
        coalesce_ = new QTimer(this);
        coalesce_->setSingleShot(true);
        coalesce_->setInterval(kCoalesceMs);
        connect(coalesce_, &QTimer::timeout, this, [this] { rescan(false); });
        // Forced, so a first result is posted even when no root exists and nothing differs from
        // the index's initial state.
        rescan(true);
    }

    // Scans again; posts the result when it changed anything (or when `force`).
    void rescan(bool force)
    {
        // Lost events may include one for a file rewritten with the same stat, which a plain scan
        // would take as unchanged; dropping all parsed files makes the scan read them again.
        if (overflowed_) {
            index_.clear();
            overflowed_ = false;
        }
        const bool changed = index_.scan() || force;
        syncWatches();
        // An unchanged scan (a stranger's file beside where the root would be) leaves the
        // GUI thread asleep: it holds these answers already.
        if (changed)
            post(changed);
    }

    VdirIndex& index() { return index_; }

private:
    void post(bool changed)
    {
        // Copied on the worker thread, because the index may be scanning again by the time the GUI
        // thread runs the call.
        const CalendarAccess access = index_.access();
        const QList<CalendarInfo> calendars = index_.calendars();
        VdirCalendarStore* store = store_;
        QMetaObject::invokeMethod(
            store, [store, access, calendars, changed] { store->applyScan(access, calendars, changed); },
            Qt::QueuedConnection);
    }

    void readEvents()
    {
        alignas(struct inotify_event) char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            // Records vary in length: a fixed header plus `len` bytes of padded name. read()
            // returns whole records, so none is split across two buffers.
            for (char* p = buf; p < buf + n;) {
                auto* ev = reinterpret_cast<struct inotify_event*>(p);
                if (ev->mask & IN_Q_OVERFLOW)
                    overflowed_ = true;
                // The kernel has dropped this watch, for example because the folder was deleted.
                // Forgetting it in all three maps lets syncWatches() watch a folder of the same
                // name again.
                if (ev->mask & IN_IGNORED) {
                    auto it = dirs_.find(ev->wd);
                    if (it != dirs_.end()) {
                        wds_.erase(it->second);
                        masks_.erase(it->second);
                        dirs_.erase(it);
                    }
                }
                if (ev->len > 0 && (ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))) {
                    // The joined path has to equal the key scan() builds, folder + "/" + name, or
                    // the dirty mark would match no file.
                    auto it = dirs_.find(ev->wd);
                    if (it != dirs_.end())
                        index_.markDirty(it->second + "/" + ev->name); // rewritten in place: same stat possible
                }
                p += sizeof(struct inotify_event) + ev->len;
            }
        }
        // A running timer is not restarted, so a steady stream of events cannot put the scan off:
        // events at 0, 30 and 45 ms share the scan at about 50 ms.
        if (!coalesce_->isActive())
            coalesce_->start();
    }

    void syncWatches()
    {
        if (fd_ < 0)
            return;
        const std::set<std::string> wanted = index_.watchFolders();
        const uint32_t mask = index_.awaitsRoot() ? kAwaitMask : kWatchMask;
        for (auto it = wds_.begin(); it != wds_.end();) {
            if (!wanted.count(it->first)) {
                ::inotify_rm_watch(fd_, it->second);
                dirs_.erase(it->second);
                masks_.erase(it->first);
                it = wds_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& dir : wanted) {
            if (wds_.count(dir) && masks_[dir] == mask)
                continue;
            // A folder watched already gets the new mask on the same descriptor.
            const int wd = ::inotify_add_watch(fd_, dir.c_str(), mask);
            // The folder may have vanished since the scan. It stays unrecorded, so the next
            // syncWatches() tries again if it is still wanted.
            if (wd < 0)
                continue;
            wds_[dir] = wd;
            dirs_[wd] = dir;
            masks_[dir] = mask;
        }
    }

    VdirCalendarStore* store_;
    VdirIndex index_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* coalesce_ = nullptr;
    bool overflowed_ = false;
    // wds_ and masks_ are keyed by folder, dirs_ by watch descriptor; entries are added and erased
    // in all three together.
    std::map<std::string, int> wds_;
    std::map<int, std::string> dirs_;
    std::map<std::string, uint32_t> masks_;
};

VdirCalendarStore::VdirCalendarStore(const QStringList& candidateRoots, QObject* parent) : CalendarStore(parent)
{
    thread_.setObjectName(QStringLiteral("CalendarStore.scan"));
    worker_ = new Worker(this, toStd(candidateRoots));
    worker_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(worker_, [w = worker_] { w->start(); }, Qt::QueuedConnection);
}

VdirCalendarStore::~VdirCalendarStore()
{
    // The worker and its parsed files go on its own thread, the only one using libical.
    Worker* w = worker_;
    // Runs after the requests queued earlier, so the `this` and worker pointers they captured are
    // still valid, and blocks until the worker is gone. It would deadlock if called from thread_
    // itself.
    QMetaObject::invokeMethod(w, [w] { delete w; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

QStringList VdirCalendarStore::defaultRoots()
{
    return {QDir::homePath() + QStringLiteral("/.calendars"),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/calendars")};
}

void VdirCalendarStore::applyScan(CalendarAccess access, const QList<CalendarInfo>& calendars, bool changed)
{
    // Both members are set before the signal, so a slot that reads them back gets the new state.
    access_ = access;
    calendars_ = calendars;
    if (changed)
        Q_EMIT this->changed();
}

void VdirCalendarStore::requestAccess(QObject* context, std::function<void(bool)> answer)
{
    Worker* w = worker_;
    QMetaObject::invokeMethod(
        w,
        [this, w, g = Guard(context), answer = std::move(answer)] {
            w->rescan(false);
            const bool granted = w->index().access() == CalendarAccess::fullAccess;
            answerOn(this, g, [answer, granted] { answer(granted); });
        },
        Qt::QueuedConnection);
}

void VdirCalendarStore::events(const QDateTime& from, const QDateTime& to, const QStringList& calendarIds,
                               QObject* context, std::function<void(QList<CalendarEvent>)> answer)
{
    Worker* w = worker_;
    QMetaObject::invokeMethod(
        w,
        [this, w, from, to, calendarIds, g = Guard(context), answer = std::move(answer)] {
            QList<CalendarEvent> list = w->index().events(from, to, calendarIds);
            answerOn(this, g, [answer, list = std::move(list)] { answer(list); });
        },
        Qt::QueuedConnection);
}

void VdirCalendarStore::reset()
{
    Worker* w = worker_;
    QMetaObject::invokeMethod(w, [w] { w->rescan(false); }, Qt::QueuedConnection);
}

void VdirCalendarStore::createEvent(const NewCalendarEvent& event, EventSpan, QObject* context,
                                    std::function<void(std::optional<QString>)> answer)
{
    Worker* w = worker_;
    QMetaObject::invokeMethod(
        w,
        [this, w, event, g = Guard(context), answer = std::move(answer)] {
            const auto error = w->index().create(event);
            // Brings the new file into the index without waiting for inotify. The applyScan() call
            // this posts is queued ahead of the answer, so the callback finds the store up to
            // date.
            w->rescan(false);
            answerOn(this, g, [answer, error] { answer(error); });
        },
        Qt::QueuedConnection);
}

void VdirCalendarStore::removeEvent(const QString& identifier, EventSpan span, QObject* context,
                                    std::function<void(std::optional<QString>)> answer)
{
    Worker* w = worker_;
    QMetaObject::invokeMethod(
        w,
        [this, w, identifier, span, g = Guard(context), answer = std::move(answer)] {
            const auto error = w->index().remove(identifier, span);
            // remove() leaves its entry in the index; this scan drops it.
            w->rescan(false);
            answerOn(this, g, [answer, error] { answer(error); });
        },
        Qt::QueuedConnection);
}

} // namespace tarvik::linux_platform
