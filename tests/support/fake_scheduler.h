#pragma once

#include "platform/scheduler.h"

#include <map>
#include <utility>

namespace tarvik::testing {

// Virtual time: nothing runs until the test advances the clock.
class FakeScheduler final : public Scheduler {
    Q_OBJECT
public:
    using Scheduler::Scheduler;

    double now() const override { return now_; }
    QDateTime wallNow() const override
    {
        return wallOrigin_.addMSecs(qint64((now_ + asleep_ + wallShift_) * 1000.0));
    }
    double bootNow() const override { return now_ + asleep_; }
    Handle after(double seconds, QObject* context, std::function<void()> fn) override;
    void cancel(Handle handle) override;
    bool isPending(Handle handle) const override;

    // Runs every step due within `seconds` from now, in time order (steps armed while
    // advancing run too when they fall inside the window), and ends at now + seconds.
    void advance(double seconds);
    // Runs what is due now (the "next main-loop turn" steps).
    void runPending() { advance(0.0); }
    // Runs only the earliest step due now (one "turn"); false when none is due.
    bool runNext();
    std::size_t pendingCount() const { return queue_.size(); }
    void setWallOrigin(const QDateTime& origin) { wallOrigin_ = origin; }
    // The machine sleeps for `seconds`: boot and wall time move on, the monotonic time and
    // its steps stand still (nothing runs until the resume that follows).
    void suspend(double seconds) { asleep_ += seconds; }
    // The wall clock is set `seconds` ahead (or back when negative); nothing else moves.
    void jumpWall(double seconds) { wallShift_ += seconds; }

private:
    struct Step {
        QPointer<QObject> context;
        bool hadContext;
        std::function<void()> fn;
        Handle handle;
    };
    double now_ = 0.0;
    double asleep_ = 0.0;
    double wallShift_ = 0.0;
    Handle next_ = 1;
    std::uint64_t seq_ = 0;
    std::map<std::pair<double, std::uint64_t>, Step> queue_;
    QDateTime wallOrigin_ = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
};

} // namespace tarvik::testing
