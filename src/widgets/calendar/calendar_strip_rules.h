#pragma once

// The calendar widget's strip of days as pure functions: which days it shows, where it
// stands, and when a gesture, a wheel tick or the month label moves the selection. Days
// are local days of the process's time zone; names are English whatever the user's
// language, so that every label names the local day whose events it lists.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// Points of one day cell.
inline constexpr double kDayCellWidth = 32.0;
// The offset past which a running gesture steps one day (half a cell).
inline constexpr double kInGestureStep = kDayCellWidth / 2.0;
// Seconds that must pass between two wheel steps.
inline constexpr double kWheelThrottle = 0.08;

// The instant on `day` at the local wall time `time`. A time the clocks skip that day
// moves to the first existing instant after the gap; a time they pass twice takes the
// first of the two. None when the whole day does not exist.
std::optional<QDateTime> localInstantOnDay(const QDate& day, const QTime& time);

// The strip's instants, oldest first: `behind` days before `reference`, the reference
// itself, then `ahead` days after it, each at the reference's local time of day. Counts
// are clamped to 0 ... 365 (a negative one gives no days); a day that cannot be formed is
// left out.
QList<QDateTime> makeDisplayedDates(qint64 behind, qint64 ahead, const QDateTime& reference);

// The local midnight that starts the day of `instant`.
QDateTime startOfLocalDay(const QDateTime& instant);

// The horizontal shift of the cells: with no offset the selected cell's middle lies 20
// points right of the strip's middle.
double stripOffsetX(int count, int selectedIndex, double offset);

// A step of the selection, applied only when it stays inside 0 ... count - 1.
std::optional<int> steppedIndex(int selectedIndex, int step, int count);

// The step when a running gesture has moved the strip from `oldOffset` to `newOffset`: +1
// (a later day) past half a cell to the left, -1 past it to the right, else none.
std::optional<int> inGestureStep(double oldOffset, double newOffset);

// The step at a gesture's end from the horizontal velocity (points per second), the
// offset left and the direction of the last significant movement.
int gestureEndStep(double velocity, double offset, double dragDirection);

// The step of one wheel event with the scroll deltas as the platform reports them (y up
// positive): the dominant axis, a tie going to the vertical. 0 when there is no movement.
int wheelDirection(double dx, double dy);

// English short month name ("Mar") of the month of `instant`'s local day.
QString shortMonthName(const QDateTime& instant);

// What one day cell shows.
struct DayCellLabel {
    QString weekdayFirst; // the weekday's first letter, upper-cased
    QString weekdayRest;  // the rest of its short name, upper-cased (shown while selected)
    QString dayNumber;    // two digits
    bool weekend = false;
    bool today = false;
    bool operator==(const DayCellLabel&) const = default;
};
DayCellLabel dayCellLabel(const QDateTime& dayStart, const QDateTime& now);

} // namespace tarvik
