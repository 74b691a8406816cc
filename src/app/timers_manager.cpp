#include "timers_manager.h"

#include "platform/services.h"

namespace tarvik {

TimersManager& TimersManager::shared()
{
    static auto* instance = new TimersManager(scheduler());
    return *instance;
}

void TimersManager::schedule(const QString& name, double seconds, std::function<void()> action)
{
    cancel(name);
    auto handle = std::make_shared<Scheduler::Handle>(Scheduler::kNoHandle);
    *handle = scheduler_.after(seconds, nullptr, [this, name, handle, action = std::move(action)] {
        // Drop the entry before the action runs, and only if it is still ours: an action
        // that arms its own name again keeps its new timer cancellable.
        auto it = timersDict_.find(name);
        if (it != timersDict_.end() && *it == *handle)
            timersDict_.erase(it);
        action();
    });
    timersDict_.insert(name, *handle);
}

void TimersManager::cancel(const QString& name)
{
    auto it = timersDict_.find(name);
    if (it == timersDict_.end())
        return;
    scheduler_.cancel(*it);
    timersDict_.erase(it);
}

void TimersManager::registerTimer(const QString& name, Scheduler::Handle timer)
{
    cancel(name);
    timersDict_.insert(name, timer);
}

} // namespace tarvik
