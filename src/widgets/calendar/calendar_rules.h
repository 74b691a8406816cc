#pragma once

// The rules of the calendar model as pure functions of their inputs: the day window, the
// display filters, the publish comparison, the grouping by day and the live-activity
// choice. Days are local days of the process's current time zone.

#include "platform/calendar_store.h"

#include <QDateTime>
#include <QList>
#include <QMap>

#include <optional>

namespace tarvik {

struct CalendarWidgetSettings;
struct CalendarLiveActivitySettings;

using EventsByDay = QMap<QDateTime, QList<CalendarEvent>>;

// Hand-edited settings are clamped before use so that nothing hangs or spins.
qint64 clampedDayCount(qint64 days);         // 0 ... 365
qint64 clampedPreEventWindow(qint64 minutes); // 0 ... 1440
double clampedPeriodicInterval(double seconds); // 1 s ... 1 day; NaN -> 1 s

struct DayWindow {
    QDateTime start; // included
    QDateTime end;   // excluded
};
// From the start of the day `behind` days before now to the start of the day after the
// day `ahead` days after now.
DayWindow dayWindow(const QDateTime& now, qint64 behind, qint64 ahead);

bool isMultiDay(const CalendarEvent& event);

QList<CalendarEvent> filterEvents(const QList<CalendarEvent>& events, const CalendarWidgetSettings& settings,
                                  const QDateTime& now);

bool isSameEvent(const CalendarEvent& a, const CalendarEvent& b);
bool isSameEventList(const QList<CalendarEvent>& a, const QList<CalendarEvent>& b);

// Each event under the day of its start, a multi-day event under every day up to the day
// of its end; only days inside `window` are listed. Each day's list is sorted by start,
// equal starts keeping their order.
EventsByDay groupAndSortEventsByDate(const QList<CalendarEvent>& events, const DayWindow& window);

bool isEventLiveActivityEligible(const CalendarEvent& event, qint64 preEventWindow, bool onlyEventsWithMeetings,
                                 bool showEventTimeLapsed, const QDateTime& now);

// The event the calendar live activity shows.
std::optional<CalendarEvent> liveActivityEvent(const QList<CalendarEvent>& events, qint64 preEventWindow,
                                               const QDateTime& now);

// Seconds from `from` to `to`, negative when `to` is earlier.
double secondsBetween(const QDateTime& from, const QDateTime& to);

// Seconds from `now` to the next local midnight (always > 0).
double secondsToNextLocalMidnight(const QDateTime& now);

} // namespace tarvik
