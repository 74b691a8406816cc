#pragma once

// The texts and colours the calendar widget shows for an event: its time, a title safe to
// lay out, its calendar's colour, its row identity and the list's empty-state message.

#include "platform/calendar_store.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>

namespace tarvik {

// The time formatters of all event rows, built once for the user's locale and dropped when
// the application hears of a locale change, so the next row formats with the new rules.
class TimeFormatCache {
public:
    explicit TimeFormatCache(const QLocale& locale);

    // The shared instance for the current default locale.
    static const TimeFormatCache& shared();
    // Drops the shared instance (the next `shared()` builds a fresh one).
    static void invalidate();

    // The short time; in a 12-hour locale a whole hour drops its minutes ("9 am") and any
    // other time loses its spaces ("10:30am"), both lower-cased.
    QString formatTime(const QDateTime& instant) const;
    // Day of the month and the abbreviated month, in the locale's order.
    QString formatDayAndMonth(const QDateTime& instant) const;
    bool is12Hour() const { return is12Hour_; }

private:
    QLocale locale_;
    QString short_;
    QString dayAndMonth_;
    bool is12Hour_ = false;
};

// "All day" for an all-day event of one day; otherwise start – end, as times or, for an
// event over several days, as dates. A missing instant counts as `now`.
QString timeLabel(const CalendarEvent& event, const QDateTime& now);

// The row identity within one day's list: the event identifier (else the store's item
// identifier) joined with the start, since the occurrences of a recurring event share
// their identifier.
QString eventIdentity(const CalendarEvent& event);

// A title that lays out safely: control and direction-override characters become spaces,
// and very long text is cut with an ellipsis.
QString displayTitle(const QString& title);
inline constexpr int kMaxTitleLength = 400;

// The colour of a calendar as stored ("#RRGGBB" or "#RRGGBBAA"); gray when missing or
// unreadable.
QColor calendarColor(const QString& stored);

// The list's message when the selected day lists nothing.
QString emptyStateText(CalendarAccess access);

} // namespace tarvik
