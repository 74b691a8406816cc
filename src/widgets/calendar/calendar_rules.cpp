/*
 * Decides which events are listed, on which local days they appear and which one the live activity
 * shows. The current time comes in as an argument, while local dates follow the system time zone.
 * A list passes through dayWindow() for the query, filterEvents() for the user's settings and
 * groupAndSortEventsByDate() for the days. The last two share LocalDays, which makes date
 * conversion cheap for long lists. Day counts and minutes from the settings are clamped here
 * before use.
 */
#include "calendar_rules.h"

#include "meeting_link.h"
#include "settings-model/widget_settings.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tarvik {

namespace {
constexpr qint64 kMaxDays = 365;
constexpr qint64 kMaxWindowMinutes = 1440;
constexpr double kDay = 86400.0;

QDate localDate(const QDateTime& t)
{
    return t.toLocalTime().date();
}

QDateTime localStartOfDay(const QDate& d)
{
    return d.startOfDay(Qt::LocalTime);
}

// Local dates of many instants over one span: the zone's offsets there are read once, so an
// instant costs a lookup among the span's few changes, not a conversion by the C library.
class LocalDays {
public:
    LocalDays(const QDateTime& from, const QDateTime& to)
        : fromMs_(from.toMSecsSinceEpoch()), toMs_(to.toMSecsSinceEpoch())
    {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // The offset at the start of the span goes in first and the changes follow in time order,
        // as the binary search in dateOf() needs.
        offsets_.push_back({fromMs_, zone.offsetFromUtc(from)});
        for (const QTimeZone::OffsetData& change : zone.transitions(from, to))
            offsets_.push_back({change.atUtc.toMSecsSinceEpoch(), change.offsetFromUtc});
    }

    QDate dateOf(const QDateTime& instant) const
    {
        const qint64 ms = instant.toMSecsSinceEpoch();
        // Outside the span no offsets are known, so the slower full conversion gives the date.
        if (ms < fromMs_ || ms > toMs_)
            return localDate(instant);
        // Finds the first change after the instant; the entry before it is in force. That entry
        // exists because the instant is not earlier than the first one.
        const auto after = std::upper_bound(offsets_.begin(), offsets_.end(), ms,
                                            [](qint64 t, const Change& c) { return t < c.atMs; });
        const qint64 wall = ms + qint64(std::prev(after)->offset) * 1000;
        constexpr qint64 kDayMs = 86'400'000;
        // Rounds down for times before 1970 as well: a wall time of -1 ms gives day -1, 31
        // December 1969, where plain division would give day 0.
        const qint64 days = wall >= 0 ? wall / kDayMs : -((-wall + kDayMs - 1) / kDayMs);
        return QDate(1970, 1, 1).addDays(days);
    }

    bool isMultiDay(const CalendarEvent& e) const
    {
        if (!e.start.isValid() || !e.end.isValid())
            return false;
        // An all-day event is judged by its dates, a timed one by its length: 22:00 to 02:00
        // crosses midnight but lasts 4 hours, so it is not multi-day.
        if (e.isAllDay)
            return dateOf(e.start) != dateOf(e.end);
        return secondsBetween(e.start, e.end) >= kDay;
    }

private:
    struct Change {
        qint64 atMs;
        int offset;
    };
    qint64 fromMs_;
    qint64 toMs_;
    std::vector<Change> offsets_;
};
} // namespace

// Keeps the sign, negative when `to` is the earlier one; the eligibility check reads a negative
// time until start as already started.
double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

qint64 clampedDayCount(qint64 days)
{
    return std::clamp<qint64>(days, 0, kMaxDays);
}

qint64 clampedPreEventWindow(qint64 minutes)
{
    return std::clamp<qint64>(minutes, 0, kMaxWindowMinutes);
}

double clampedPeriodicInterval(double seconds)
{
    // std::clamp would hand NaN back unchanged, since its comparisons with NaN are false.
    if (std::isnan(seconds))
        return 1.0;
    return std::clamp(seconds, 1.0, kDay);
}

DayWindow dayWindow(const QDateTime& now, qint64 behind, qint64 ahead)
{
    // Counts calendar days, not hours, so a clock change inside the window does no harm. On 10 May
    // with 1 behind and 7 ahead it runs from 9 May 00:00 up to, but not including, 18 May 00:00.
    const QDate today = localDate(now);
    return {localStartOfDay(today.addDays(-clampedDayCount(behind))),
            localStartOfDay(today.addDays(clampedDayCount(ahead) + 1))};
}

// The same rule as LocalDays::isMultiDay(); change both together, or the list and its labels may
// disagree.
bool isMultiDay(const CalendarEvent& event)
{
    if (!event.start.isValid() || !event.end.isValid())
        return false;
    if (event.isAllDay)
        return localDate(event.start) != localDate(event.end);
    return secondsBetween(event.start, event.end) >= kDay;
}

QList<CalendarEvent> filterEvents(const QList<CalendarEvent>& events, const CalendarWidgetSettings& settings,
                                  const QDateTime& now)
{
    const QDate today = localDate(now);
    const QDateTime nowUtc = now.toUTC(); // compared once per event: no zone lookups
    // Wider than the 365 day limit on either side, so events in a clamped window normally take the
    // fast path.
    const LocalDays days(nowUtc.addDays(-400), nowUtc.addDays(400));
    const auto kept = [&](const CalendarEvent& e) {
        // Drops only events that started today and are over. One that began yesterday and ended
        // this morning passes this test.
        if (!settings.shouldShowTodayPastEvents && !(e.end > nowUtc) && days.dateOf(e.start) == today)
            return false;
        const bool multi = days.isMultiDay(e);
        // A multi-day all-day event is not dropped here; the multi-day setting below decides about
        // it.
        if (!settings.shouldShowAllDayEvents && e.isAllDay && !multi)
            return false;
        return settings.shouldShowMultiDayEvents || !multi;
    };
    // Copied only from the first event that is left out: a list kept whole stays shared.
    const auto firstDropped = std::find_if_not(events.begin(), events.end(), kept);
    if (firstDropped == events.end())
        return events;
    QList<CalendarEvent> out(events.begin(), firstDropped);
    out.reserve(events.size());
    std::copy_if(std::next(firstDropped), events.end(), std::back_inserter(out), kept);
    return out;
}

bool isSameEvent(const CalendarEvent& a, const CalendarEvent& b)
{
    // Title and other details are not compared, so a change to them is noticed only through
    // lastModified.
    return a.eventIdentifier == b.eventIdentifier && a.lastModified == b.lastModified && a.start == b.start
        && a.end == b.end && a.calendarIdentifier == b.calendarIdentifier;
}

bool isSameEventList(const QList<CalendarEvent>& a, const QList<CalendarEvent>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), isSameEvent);
}

EventsByDay groupAndSortEventsByDate(const QList<CalendarEvent>& events, const DayWindow& window)
{
    const QDate firstWindowDay = localDate(window.start);
    // The window's end is excluded: its last day is the day of the instant just before it.
    const QDate lastWindowDay = localDate(window.end.addMSecs(-1));
    const LocalDays days(window.start.addDays(-1), window.end.addDays(1));

    // Visited by start (equal starts in list order), each day's list comes out sorted.
    std::vector<qint64> starts(std::size_t(events.size()));
    // Start times are read once into numbers, so that sorting compares integers instead of date
    // objects.
    for (qsizetype i = 0; i < events.size(); ++i)
        starts[std::size_t(i)] = events.at(i).start.toMSecsSinceEpoch();
    std::vector<qsizetype> order(std::size_t(events.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return starts[std::size_t(a)] < starts[std::size_t(b)]; });

    struct Span {
        QDate first;
        QDate last;
    };
    std::vector<Span> spans(std::size_t(events.size()));
    QHash<QDate, qsizetype> counts;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const CalendarEvent& e = events.at(i);
        const QDate start = days.dateOf(e.start);
        // Clipped to the window: an event from 8 to 12 May in a window of 9 to 11 May lands on
        // those three days. One wholly outside gets first after last, and the loops skip it. An
        // event that isn't multi-day stays on its start day, even past midnight.
        Span span{std::max(start, firstWindowDay), std::min(days.isMultiDay(e) ? days.dateOf(e.end) : start, lastWindowDay)};
        for (QDate d = span.first; d <= span.last; d = d.addDays(1))
            ++counts[d];
        spans[std::size_t(i)] = span;
    }

    EventsByDay byDay;
    QHash<QDate, QList<CalendarEvent>*> lists; // local day starts cost a zone lookup each
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The address of each list is kept while more days are added, so EventsByDay must be a map
        // whose entries don't move on insertion.
        QList<CalendarEvent>& list = byDay[localStartOfDay(it.key())];
        list.reserve(it.value());
        lists.insert(it.key(), &list);
    }
    for (const qsizetype i : order) {
        const Span& span = spans[std::size_t(i)];
        // Each day visited here was counted above from the same span, so the lookup finds a list.
        for (QDate d = span.first; d <= span.last; d = d.addDays(1))
            lists.value(d)->append(events.at(i));
    }
    return byDay;
}

bool isEventLiveActivityEligible(const CalendarEvent& event, qint64 preEventWindow, bool onlyEventsWithMeetings,
                                 bool showEventTimeLapsed, const QDateTime& now)
{
    if (event.isAllDay)
        return false;
    if (onlyEventsWithMeetings && !detectMeetingLink(event))
        return false;
    const double untilStart = secondsBetween(now, event.start);
    const double untilEnd = secondsBetween(now, event.end);
    // For a running event the setting alone decides; the window matters only before the start.
    if (untilStart <= 0 && untilEnd > 0)
        return showEventTimeLapsed;
    if (untilEnd <= 0)
        return false;
    // With a window of 15 the limit is 900 s, so a 10:00 event qualifies from exactly 9:45, the
    // moment armWindow() starts it.
    return untilStart <= double(clampedPreEventWindow(preEventWindow)) * 60.0;
}

std::optional<CalendarEvent> liveActivityEvent(const QList<CalendarEvent>& events, qint64 preEventWindow,
                                               const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime yesterday = local.addDays(-1);
    const QDateTime tomorrow = local.addDays(1);
    const double window = double(clampedPreEventWindow(preEventWindow)) * 60.0;

    const CalendarEvent* imminent = nullptr;
    const CalendarEvent* closest = nullptr;
    double closestDistance = 0;
    for (const CalendarEvent& e : events) {
        // An event that began more than a day ago is passed over even if it is still running.
        if (e.isAllDay || e.start < yesterday || e.start > tomorrow || !(e.end > now))
            continue;
        const double untilStart = secondsBetween(now, e.start);
        // An upcoming event inside the window wins over a nearer running one: at 10:00 with a
        // window of 15, an event at 10:12 beats one that began at 9:50. On equal starts the first
        // in the list stays.
        if (untilStart > 0 && untilStart <= window && (!imminent || e.start < imminent->start))
            imminent = &e;
        const double distance = std::abs(untilStart);
        if (!closest || distance < closestDistance) {
            closest = &e;
            closestDistance = distance;
        }
    }
    if (imminent)
        return *imminent;
    if (closest)
        return *closest;
    return std::nullopt;
}

double secondsToNextLocalMidnight(const QDateTime& now)
{
    const QDateTime next = localStartOfDay(localDate(now).addDays(1));
    // At least one second, so the midnight timer can't re-arm itself with no delay.
    return std::max(1.0, secondsBetween(now, next));
}

} // namespace tarvik
