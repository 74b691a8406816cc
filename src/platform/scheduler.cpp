/*
 * Runs delayed steps on Qt timers, each kept in a table under a handle taken from a rising
 * counter. A step leaves the table just before it runs or when it is cancelled, so a handle found
 * there is still pending. Debouncer sits on top and holds one handle, cancelling the old step
 * before it arms the next.
 */
#include "scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <limits>
#include <unordered_map>

namespace tarvik {

void Debouncer::schedule(double seconds, QObject* context, std::function<void()> fn)
{
    cancel();
    handle_ = scheduler_->after(seconds, context, std::move(fn));
}

void Debouncer::cancel()
{
    if (handle_ != Scheduler::kNoHandle) {
        scheduler_->cancel(handle_);
        handle_ = Scheduler::kNoHandle;
    }
}

bool Debouncer::isPending() const
{
    // The handle stays set after the step has run, so the scheduler is asked as well.
    return handle_ != Scheduler::kNoHandle && scheduler_->isPending(handle_);
}

namespace {
// QTimer takes an int of milliseconds: about 24.8 days at most.
constexpr qint64 kMaxTimerMs = std::numeric_limits<int>::max();
} // namespace

struct QtScheduler::Impl {
    QElapsedTimer clock;
    Handle nextHandle = 1;
    struct Entry {
        QTimer* timer;
        qint64 dueMs;
        QPointer<QObject> context;
        // Tells a step armed without a context, which runs regardless, from one whose context has
        // since been destroyed.
        bool hadContext;
        std::function<void()> fn;
    };
    std::unordered_map<Handle, Entry> entries;
};

QtScheduler::QtScheduler(QObject* parent) : Scheduler(parent), d(new Impl)
{
    d->clock.start();
}

QtScheduler::~QtScheduler()
{
    for (auto& [h, e] : d->entries)
        delete e.timer;
    delete d;
}

double QtScheduler::now() const
{
    return double(d->clock.nsecsElapsed()) / 1e9;
}

double QtScheduler::bootNow() const
{
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return now();
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QDateTime QtScheduler::wallNow() const
{
    return QDateTime::currentDateTime();
}

Scheduler::Handle QtScheduler::after(double seconds, QObject* context, std::function<void()> fn)
{
    const Handle h = d->nextHandle++;
    double ms = std::isfinite(seconds) ? seconds * 1000.0 : 0.0;
    if (std::isnan(seconds))
        ms = 0.0;
    else if (std::isinf(seconds) && seconds > 0)
        ms = double(std::numeric_limits<qint64>::max() / 4);
    // The cap, a quarter of the qint64 range, leaves room to add the elapsed time without
    // overflow; a negative delay becomes 0.
    ms = std::clamp(ms, 0.0, double(std::numeric_limits<qint64>::max() / 4));
    const qint64 due = d->clock.elapsed() + qint64(std::ceil(ms));

    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    d->entries.emplace(h, Impl::Entry{timer, due, context, context != nullptr, std::move(fn)});

    auto fire = [this, h]() {
        auto it = d->entries.find(h);
        if (it == d->entries.end())
            return;
        // A 30-day delay is 2,592,000,000 ms: the first timeout comes after 2,147,483,647 ms, and
        // the remaining 444,516,353 ms or so are armed again.
        const qint64 remaining = it->second.dueMs - d->clock.elapsed();
        if (remaining > 0) {
            // Long delays are armed in pieces no longer than a QTimer can hold.
            it->second.timer->start(int(std::min(remaining, kMaxTimerMs)));
            return;
        }
        // The entry is moved out and erased before the call because fn may arm or cancel steps and
        // so change the table. The timer is still emitting its signal, hence deleteLater().
        Impl::Entry e = std::move(it->second);
        d->entries.erase(it);
        e.timer->deleteLater();
        if (e.hadContext && !e.context)
            return;
        e.fn();
    };
    QObject::connect(timer, &QTimer::timeout, this, fire);
    timer->start(int(std::min<qint64>(qint64(std::ceil(ms)), kMaxTimerMs)));
    return h;
}

void QtScheduler::cancel(Handle handle)
{
    auto it = d->entries.find(handle);
    if (it == d->entries.end())
        return;
    delete it->second.timer;
    d->entries.erase(it);
}

bool QtScheduler::isPending(Handle handle) const
{
    return d->entries.count(handle) != 0;
}

} // namespace tarvik
