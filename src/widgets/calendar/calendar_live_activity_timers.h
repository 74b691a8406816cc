#pragma once

#include "platform/calendar_store.h"
#include "platform/scheduler.h"
#include "settings-model/live_activity_settings.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace tarvik {

class ActiveLiveActivitiesManager;

// Raises and lowers the `calendar` live activity around the published events. Each
// arming pass replaces the previous one's timers. The activity is lowered only when no
// event of the latest pass still holds it, so one event's end never hides another. Every
// insertion and removal is made in the live activities' look spring.
class CalendarLiveActivityTimers : public QObject {
    Q_OBJECT
public:
    CalendarLiveActivityTimers(Scheduler& scheduler, ActiveLiveActivitiesManager& activities,
                               std::function<void()> reload, QObject* parent = nullptr);
    ~CalendarLiveActivityTimers() override;

    void schedule(const QList<CalendarEvent>& events, const CalendarLiveActivitySettings& settings);
    // The timers armed by the latest pass that are still pending.
    int pendingTimers() const;

private:
    struct Pass;
    void armWindow(const std::shared_ptr<Pass>& pass, int index, const QDateTime& now);
    void armEndRefresh(const std::shared_ptr<Pass>& pass, int index, const QDateTime& now);
    void startLiveActivity(const std::shared_ptr<Pass>& pass, int index);
    void showPeriodically(const std::shared_ptr<Pass>& pass, int index);
    void armRepeating(const std::shared_ptr<Pass>& pass, int index, double period);
    void hold(const std::shared_ptr<Pass>& pass, int index);
    void release(const std::shared_ptr<Pass>& pass, int index);
    bool eligible(const Pass& pass, int index) const;
    // Removes `calendar` in the look spring; whether it was there.
    bool lower();

    Scheduler& scheduler_;
    ActiveLiveActivitiesManager& activities_;
    std::function<void()> reload_;
    std::vector<Scheduler::Handle> timers_;
    std::shared_ptr<Pass> pass_;
};

} // namespace tarvik
