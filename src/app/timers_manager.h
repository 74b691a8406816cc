#pragma once

#include "platform/scheduler.h"

#include <QHash>
#include <QString>

#include <functional>

namespace tarvik {

// Named one-shot timers shared across the program: arming a name again replaces its
// pending timer, cancelling a name stops whatever timer it holds.
class TimersManager {
public:
    static TimersManager& shared();
    explicit TimersManager(Scheduler& scheduler) : scheduler_(scheduler) {}

    // Arms `action` after `seconds`; the name's entry goes when the timer fires.
    void schedule(const QString& name, double seconds, std::function<void()> action);
    void cancel(const QString& name);
    // Holds a timer the caller armed itself; the entry stays after it fires, until the
    // name is cancelled or replaced.
    void registerTimer(const QString& name, Scheduler::Handle timer);

    bool holds(const QString& name) const { return timersDict_.contains(name); }

private:
    Scheduler& scheduler_;
    QHash<QString, Scheduler::Handle> timersDict_;
};

} // namespace tarvik
