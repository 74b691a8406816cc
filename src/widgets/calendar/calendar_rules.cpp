#include "calendar_rules.h"

#include "meeting_link.h"
#include "settings-model/widget_settings.h"

#include <QHash>

#include <algorithm>
#include <cmath>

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
} // namespace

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
    if (std::isnan(seconds))
        return 1.0;
    return std::clamp(seconds, 1.0, kDay);
}

DayWindow dayWindow(const QDateTime& now, qint64 behind, qint64 ahead)
{
    const QDate today = localDate(now);
    return {localStartOfDay(today.addDays(-clampedDayCount(behind))),
            localStartOfDay(today.addDays(clampedDayCount(ahead) + 1))};
}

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
    QList<CalendarEvent> out;
    out.reserve(events.size());
    for (const CalendarEvent& e : events) {
        if (!settings.shouldShowTodayPastEvents && !(e.end > nowUtc) && localDate(e.start) == today)
            continue;
        const bool multi = isMultiDay(e);
        if (!settings.shouldShowAllDayEvents && e.isAllDay && !multi)
            continue;
        if (!settings.shouldShowMultiDayEvents && multi)
            continue;
        out.append(e);
    }
    return out;
}

bool isSameEvent(const CalendarEvent& a, const CalendarEvent& b)
{
    return a.eventIdentifier == b.eventIdentifier && a.lastModified == b.lastModified && a.start == b.start
        && a.end == b.end && a.calendarIdentifier == b.calendarIdentifier;
}

bool isSameEventList(const QList<CalendarEvent>& a, const QList<CalendarEvent>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), isSameEvent);
}

EventsByDay groupAndSortEventsByDate(const QList<CalendarEvent>& events, const DayWindow& window)
{
    EventsByDay byDay;
    const QDate firstWindowDay = localDate(window.start);
    // The window's end is excluded: its last day is the day of the instant just before it.
    const QDate lastWindowDay = localDate(window.end.addMSecs(-1));
    QHash<QDate, QDateTime> dayStarts; // local day starts cost a zone lookup each
    for (const CalendarEvent& e : events) {
        QDate first = localDate(e.start);
        QDate last = isMultiDay(e) ? localDate(e.end) : first;
        first = std::max(first, firstWindowDay);
        last = std::min(last, lastWindowDay);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            auto it = dayStarts.find(d);
            if (it == dayStarts.end())
                it = dayStarts.insert(d, localStartOfDay(d));
            byDay[*it].append(e);
        }
    }
    for (auto& list : byDay)
        std::stable_sort(list.begin(), list.end(),
                         [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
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
    if (untilStart <= 0 && untilEnd > 0)
        return showEventTimeLapsed;
    if (untilEnd <= 0)
        return false;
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
        if (e.isAllDay || e.start < yesterday || e.start > tomorrow || !(e.end > now))
            continue;
        const double untilStart = secondsBetween(now, e.start);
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
    return std::max(1.0, secondsBetween(now, next));
}

} // namespace tarvik
