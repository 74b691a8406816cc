/*
 * Turns inotify events on folders into plain callbacks. A socket notifier wakes the drain on this
 * object's event loop; the drain empties the queue, reduces it to a set of watch descriptors and
 * then calls the subscribers of those folders, without telling them what changed. Two maps must
 * stay in step: the subscribers by handle, and the count per descriptor that decides when the
 * kernel watch goes.
 */
#include "inotify_file_watch.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

namespace tarvik::linux_platform {

InotifyFileWatch::InotifyFileWatch(QObject* parent) : QObject(parent)
{
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &InotifyFileWatch::drain);
    }
}

InotifyFileWatch::~InotifyFileWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileWatch::Handle InotifyFileWatch::watch(const std::filesystem::path& folder, QObject* context,
                                          std::function<void()> onChange)
{
    if (fd_ < 0)
        return kNoHandle;
    // The same folder always yields the same descriptor, so subscribers share it.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                       IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                                           | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0)
        return kNoHandle;
    ++byWd_[wd];
    const Handle h = next_++;
    subscribers_.emplace(h, Subscriber{wd, context, std::move(onChange)});
    return h;
}

void InotifyFileWatch::unwatch(Handle handle)
{
    auto it = subscribers_.find(handle);
    if (it == subscribers_.end())
        return;
    const int wd = it->second.wd;
    subscribers_.erase(it);
    auto w = byWd_.find(wd);
    // With three subscribers on one folder the count is 3, and only the third removal brings it to
    // 0 and drops the kernel watch.
    if (w != byWd_.end() && --w->second == 0) {
        byWd_.erase(w);
        ::inotify_rm_watch(fd_, wd);
    }
}

void InotifyFileWatch::drain()
{
    std::set<int> changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // Events vary in length: a 16-byte header with a 16-byte name field moves off by 32. A
        // read returns whole events only, so off ends exactly at n.
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
            // An overflow means lost events and names no folder, so every watched one counts as
            // changed.
            if (ev->mask & IN_Q_OVERFLOW) {
                for (const auto& [wd, count] : byWd_)
                    changed.insert(wd);
            } else if (!(ev->mask & IN_IGNORED) || byWd_.count(ev->wd)) {
                // IN_IGNORED after our own removal finds no count and is skipped; when the kernel
                // dropped the watch itself, the count is still there and the subscribers are told.
                changed.insert(ev->wd);
            }
            off += ssize_t(sizeof(inotify_event) + ev->len);
        }
    }
    if (changed.empty())
        return;
    // Copies: a callback may subscribe or unsubscribe.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> calls;
    for (const auto& [h, s] : subscribers_)
        if (changed.count(s.wd) && s.context)
            calls.emplace_back(s.context, s.onChange);
    // Tested again, since an earlier callback may have destroyed this context.
    for (auto& [ctx, fn] : calls)
        if (ctx)
            fn();
}

} // namespace tarvik::linux_platform
