/*
 * Turns a list of events into scheduler timers that insert and remove one shared calendar
 * activity. schedule() drops the tracked timers and starts a new Pass, whose events either wait
 * for their window to open or start at once. A started event enters the pass's holders and leaves
 * them at its end or, in periodic mode, after each short show. The activity is removed when a
 * release finds the latest pass without holders, or when a new pass raises nothing. Callbacks own
 * their Pass, so an index stays valid after a newer pass takes over.
 */
#include "calendar_live_activity_timers.h"

#include "calendar_logging.h"
#include "calendar_rules.h"
#include "live-activities/active_live_activities_manager.h"

#include <set>

namespace tarvik {

namespace {
// Added to the interval when repeating, so the interval is the hidden time: with 10 s the period
// is 13 s, 3 shown and 10 hidden.
constexpr double kPeriodicShowSeconds = 3.0;
constexpr double kEndRefreshDelay = 1.0;
} // namespace

struct CalendarLiveActivityTimers::Pass {
    QList<CalendarEvent> events;
    CalendarLiveActivitySettings settings;
    bool raised = false;
    // A set, so holding the same event twice still takes a single release to let go.
    std::set<int> holders; // events holding the activity up right now
};

CalendarLiveActivityTimers::CalendarLiveActivityTimers(Scheduler& scheduler, ActiveLiveActivitiesManager& activities,
                                                       std::function<void()> reload, QObject* parent)
    : QObject(parent), scheduler_(scheduler), activities_(activities), reload_(std::move(reload))
{
}

CalendarLiveActivityTimers::~CalendarLiveActivityTimers()
{
    for (auto h : timers_)
        scheduler_.cancel(h);
}

int CalendarLiveActivityTimers::pendingTimers() const
{
    // Handles stay in the vector after they fire, so its size is no count; the scheduler is asked
    // about each.
    int n = 0;
    for (auto h : timers_)
        n += scheduler_.isPending(h) ? 1 : 0;
    return n;
}

void CalendarLiveActivityTimers::schedule(const QList<CalendarEvent>& events,
                                          const CalendarLiveActivitySettings& settings)
{
    for (auto h : timers_)
        scheduler_.cancel(h);
    timers_.clear();

    auto pass = std::make_shared<Pass>();
    pass->events = events;
    pass->settings = settings;
    // armWindow() multiplies this value as it stands, so it is bounded before any opening time is
    // computed.
    pass->settings.preEventWindow = clampedPreEventWindow(settings.preEventWindow);
    pass_ = pass;

    for (int i = 0; i < events.size(); ++i)
        armWindow(pass, i, scheduler_.wallNow());
    const QDateTime now = scheduler_.wallNow();
    for (int i = 0; i < events.size(); ++i)
        armEndRefresh(pass, i, now);

    // Runs after both loops. An event already in its window has set raised by then; if none has,
    // an activity left up by an earlier pass comes down.
    scheduler_.after(0, this, [this, pass] {
        if (!pass->raised && lower())
            qCDebug(lcCalendar) << "remove calendar: no event raised it";
    });
}

void CalendarLiveActivityTimers::armWindow(const std::shared_ptr<Pass>& pass, int index, const QDateTime& now)
{
    const CalendarEvent& e = pass->events.at(index);
    if (e.end < now)
        return;
    // A 10:00 start with a 15 minute window opens at 9:45. Before that a timer waits for the
    // opening; from then until the end the activity starts at once.
    const QDateTime opening = e.start.addSecs(-pass->settings.preEventWindow * 60);
    if (opening > now)
        timers_.push_back(scheduler_.after(secondsBetween(now, opening), this,
                                           [this, pass, index] { startLiveActivity(pass, index); }));
    else if (e.end > now)
        startLiveActivity(pass, index);
}

void CalendarLiveActivityTimers::armEndRefresh(const std::shared_ptr<Pass>& pass, int index, const QDateTime& now)
{
    const CalendarEvent& e = pass->events.at(index);
    if (e.isAllDay || e.start > now || !(e.end > now))
        return;
    // Only a timed event that is running now gets this timer. The extra second makes the reload
    // see a time past the end.
    timers_.push_back(scheduler_.after(secondsBetween(now, e.end) + kEndRefreshDelay, this, [this] {
        if (reload_)
            reload_();
    }));
}

bool CalendarLiveActivityTimers::eligible(const Pass& pass, int index) const
{
    const auto& s = pass.settings;
    return isEventLiveActivityEligible(pass.events.at(index), s.preEventWindow, s.onlyEventsWithMeetings,
                                       s.showEventTimeLapsed, scheduler_.wallNow());
}

void CalendarLiveActivityTimers::startLiveActivity(const std::shared_ptr<Pass>& pass, int index)
{
    // Checked again here because a timer from armWindow() gets here long after the pass was armed.
    if (!eligible(*pass, index))
        return;
    pass->raised = true;
    hold(pass, index);

    const QDateTime now = scheduler_.wallNow();
    const double untilEnd = secondsBetween(now, pass->events.at(index).end);
    if (untilEnd > 0)
        timers_.push_back(scheduler_.after(untilEnd, this, [this, pass, index] { release(pass, index); }));

    const auto& mode = pass->settings.appearanceMode;
    if (mode.kind() == CalendarLiveActivitySettings::AppearanceMode::Case::periodic) {
        // The first show comes next turn and its release ends the hold taken above after three
        // seconds; the later shows come from armRepeating().
        scheduler_.after(0, this, [this, pass, index] { showPeriodically(pass, index); });
        armRepeating(pass, index, clampedPeriodicInterval(mode.interval()) + kPeriodicShowSeconds);
    }
}

void CalendarLiveActivityTimers::showPeriodically(const std::shared_ptr<Pass>& pass, int index)
{
    if (!eligible(*pass, index))
        return;
    hold(pass, index);
    scheduler_.after(kPeriodicShowSeconds, this, [this, pass, index] { release(pass, index); });
}

void CalendarLiveActivityTimers::armRepeating(const std::shared_ptr<Pass>& pass, int index, double period)
{
    // The slot is reserved first and each repeat overwrites it, so schedule() finds the handle of
    // the newest timer to cancel.
    const std::size_t slot = timers_.size();
    timers_.push_back(Scheduler::kNoHandle);
    // The function refers to itself weakly, while the pending timer holds it strongly. A strong
    // self-reference would keep it alive forever.
    auto fire = std::make_shared<std::function<void()>>();
    *fire = [this, pass, index, period, slot, weak = std::weak_ptr<std::function<void()>>(fire)] {
        // Must come before the slot is touched: a new pass has cleared timers_, so the old slot
        // may be out of range or belong to another timer.
        if (pass != pass_)
            return;
        if (auto self = weak.lock())
            timers_[slot] = scheduler_.after(period, this, [self] { (*self)(); });
        showPeriodically(pass, index);
    };
    timers_[slot] = scheduler_.after(period, this, [fire] { (*fire)(); });
}

void CalendarLiveActivityTimers::hold(const std::shared_ptr<Pass>& pass, int index)
{
    pass->holders.insert(index);
    scheduler_.after(0, this, [this, pass, index] {
        bool inserted = false;
        activities_.withLookSpring([&] { inserted = activities_.insert(LiveActivity::calendar); });
        if (inserted)
            qCDebug(lcCalendar).noquote() << "insert calendar for"
                                          << pass->events.at(index).eventIdentifier.value_or(QStringLiteral("(no UID)"));
    });
}

void CalendarLiveActivityTimers::release(const std::shared_ptr<Pass>& pass, int index)
{
    // The event leaves its own pass, but the latest pass decides. A late release from a replaced
    // pass therefore can't take the activity down while a newer event holds it.
    pass->holders.erase(index);
    if (pass_ && !pass_->holders.empty())
        return;
    if (lower())
        qCDebug(lcCalendar).noquote() << "remove calendar after"
                                      << pass->events.at(index).eventIdentifier.value_or(QStringLiteral("(no UID)"));
}

bool CalendarLiveActivityTimers::lower()
{
    bool removed = false;
    activities_.withLookSpring([&] { removed = activities_.remove(LiveActivity::calendar).has_value(); });
    return removed;
}

} // namespace tarvik
