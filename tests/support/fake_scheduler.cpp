/*
 * Keeps armed steps in a map sorted by due time, then by arming order, and runs them only when a
 * test moves the virtual clock. A step leaves the queue before its function runs, so that function
 * can arm or cancel others. Steps whose context object has died are dropped unrun.
 */
#include "fake_scheduler.h"

#include <cmath>

namespace tarvik::testing {

Scheduler::Handle FakeScheduler::after(double seconds, QObject* context, std::function<void()> fn)
{
    // NaN, zero and negative delays become 0; positive infinity becomes 1e12, which keeps the sort
    // key finite.
    const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : (std::isinf(seconds) && seconds > 0 ? 1e12 : 0.0);
    const Handle h = next_++;
    queue_.emplace(std::make_pair(now_ + delay, seq_++), Step{context, context != nullptr, std::move(fn), h});
    return h;
}

void FakeScheduler::cancel(Handle handle)
{
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second.handle == handle) {
            queue_.erase(it);
            return;
        }
    }
}

bool FakeScheduler::isPending(Handle handle) const
{
    for (const auto& [k, s] : queue_)
        if (s.handle == handle)
            return true;
    return false;
}

bool FakeScheduler::runNext()
{
    if (queue_.empty() || queue_.begin()->first.first > now_ + 1e-12)
        return false;
    auto node = queue_.extract(queue_.begin());
    Step& s = node.mapped();
    if (!s.hadContext || s.context)
        s.fn();
    return true;
}

void FakeScheduler::advance(double seconds)
{
    const double end = now_ + std::max(0.0, seconds);
    // The margin absorbs rounding: three chained steps of 0.1 fall due at 0.30000000000000004,
    // still inside advance(0.3).
    while (!queue_.empty() && queue_.begin()->first.first <= end + 1e-12) {
        auto node = queue_.extract(queue_.begin());
        now_ = std::max(now_, node.key().first);
        Step& s = node.mapped();
        if (s.hadContext && !s.context)
            continue;
        s.fn();
    }
    now_ = end;
}

} // namespace tarvik::testing
