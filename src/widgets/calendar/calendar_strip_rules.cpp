/*
 * Works out the strip's instants, its position, its labels and its steps without keeping any
 * state. Days are counted on the calendar and the wall time is then resolved in the system time
 * zone, so a clock change between two days does not shift the time of day. A positive step goes to
 * a later day, for which the strip moves left, so offsets and velocities have the opposite sign to
 * the step they cause.
 */
#include "calendar_strip_rules.h"

#include "calendar_rules.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace tarvik {

namespace {

constexpr qint64 kDayMs = 86'400'000;

int offsetSecondsAt(const QTimeZone& zone, qint64 msecs)
{
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
}

std::optional<QDateTime> instantOnDay(const QTimeZone& zone, const QDate& day, const QTime& time)
{
    if (!day.isValid() || !time.isValid() || !day.startOfDay().isValid())
        return std::nullopt;
    // The wall time read as if it were UTC; an instant shows it when wall − offset(instant)
    // is that instant. The offsets a day either side cover both sides of any change.
    const qint64 wall = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    const int before = offsetSecondsAt(zone, wall - kDayMs);
    const int after = offsetSecondsAt(zone, wall + kDayMs);
    std::optional<qint64> first;
    // A candidate counts only if its own offset is the one used to form it, and the earliest wins.
    // If the clocks go back from UTC+2 to UTC+1 at 03:00, then 02:30 fits both 00:30 and 01:30
    // UTC, and 00:30 is taken.
    for (const int offset : {before, offsetSecondsAt(zone, wall), after}) {
        const qint64 candidate = wall - qint64(offset) * 1000;
        if (offsetSecondsAt(zone, candidate) == offset && (!first || candidate < *first))
            first = candidate;
    }
    if (!first) {
        // The clocks skip this time: the first instant after the gap is the change itself,
        // found between a day before and the wall time read with the old offset.
        qint64 lo = wall - qint64(before) * 1000 - kDayMs;
        qint64 hi = wall - qint64(before) * 1000;
        // The search below needs the old offset at lo and another one at hi; without that there is
        // no change to find between them.
        if (offsetSecondsAt(zone, lo) != before || offsetSecondsAt(zone, hi) == before)
            return std::nullopt;
        // lo keeps the old offset and hi a different one throughout. For 02:30 skipped by a change
        // from UTC+1 to UTC+2, hi starts at 01:30 UTC and closes in on 01:00 UTC, which reads
        // 03:00 local.
        while (hi - lo > 1000) {
            const qint64 mid = lo + (hi - lo) / 2;
            (offsetSecondsAt(zone, mid) == before ? lo : hi) = mid;
        }
        // hi is now within a second of the change, so it is cut to the whole second, and moved on
        // by one if that still has the old offset.
        first = hi - hi % 1000;
        if (offsetSecondsAt(zone, *first) == before)
            *first += 1000;
    }
    return QDateTime::fromMSecsSinceEpoch(*first, Qt::LocalTime);
}

} // namespace

std::optional<QDateTime> localInstantOnDay(const QDate& day, const QTime& time)
{
    return instantOnDay(QTimeZone::systemTimeZone(), day, time);
}

QList<QDateTime> makeDisplayedDates(qint64 behind, qint64 ahead, const QDateTime& reference)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime local = reference.toLocalTime();
    const QDate today = local.date();
    const QTime time = local.time();
    const qint64 b = clampedDayCount(behind);
    const qint64 a = clampedDayCount(ahead);
    QList<QDateTime> out;
    out.reserve(b + a + 1);
    const auto append = [&](qint64 k) {
        if (auto t = instantOnDay(zone, today.addDays(k), time))
            out.append(*t);
    };
    for (qint64 k = -b; k < 0; ++k)
        append(k);
    // The reference goes in as it is, not rebuilt from date and time, so in an hour that passes
    // twice it stays the same instant.
    out.append(local);
    for (qint64 k = 1; k <= a; ++k)
        append(k);
    return out;
}

QDateTime startOfLocalDay(const QDateTime& instant)
{
    // Where the clocks skip midnight this is the first instant of the day, not 00:00.
    return instant.toLocalTime().date().startOfDay();
}

double stripOffsetX(int count, int selectedIndex, double offset)
{
    // With 15 cells and index 7 selected this is 240 - 224 - 16 = 0; index 8 gives -32, one cell
    // further left.
    return count * kDayCellWidth * 0.5 - selectedIndex * kDayCellWidth - kDayCellWidth / 2.0 + offset;
}

std::optional<int> steppedIndex(int selectedIndex, int step, int count)
{
    // Added in 64 bits so that the sum cannot overflow before the range check. A count of 0
    // rejects every step.
    const qint64 next = qint64(selectedIndex) + step;
    if (next < 0 || next >= count)
        return std::nullopt;
    return int(next);
}

std::optional<int> inGestureStep(double oldOffset, double newOffset)
{
    if (newOffset == oldOffset || !(std::abs(newOffset) > kInGestureStep))
        return std::nullopt;
    return newOffset < 0 ? 1 : -1;
}

int gestureEndStep(double velocity, double offset, double dragDirection)
{
    // Speed decides first and distance only for a slow end: a velocity of -80 gives 1 whatever the
    // offset, while at 20 an offset of 12 gives -1, as it is past a third of a cell (about 10.7).
    int step = 0;
    if (std::abs(velocity) > 50)
        step = velocity > 0 ? -1 : 1;
    else if (std::abs(offset) > kDayCellWidth / 3.0)
        step = offset > 0 ? -1 : 1;
    // A gesture whose last significant movement went the other way ends without a step.
    if (dragDirection > 0 && step == 1)
        return 0;
    // A direction of 0 means no significant movement was seen, and the step then stands.
    if (dragDirection < 0 && step != 1)
        return 0;
    return step;
}

int wheelDirection(double dx, double dy)
{
    // A vertical delta is turned round, so a wheel turned up goes to an earlier day: (0, 1) gives
    // -1, while (3, 1) follows the horizontal axis and gives 1.
    const double delta = std::abs(dx) <= std::abs(dy) ? -dy : dx;
    if (delta == 0 || std::isnan(delta))
        return 0;
    return delta > 0 ? 1 : -1;
}

QString shortMonthName(const QDateTime& instant)
{
    return QLocale::c().standaloneMonthName(instant.toLocalTime().date().month(), QLocale::ShortFormat);
}

DayCellLabel dayCellLabel(const QDateTime& dayStart, const QDateTime& now)
{
    const QDate date = dayStart.toLocalTime().date();
    const QString symbol = QLocale::c().standaloneDayName(date.dayOfWeek(), QLocale::ShortFormat).toUpper();
    DayCellLabel label;
    label.weekdayFirst = symbol.left(1);
    label.weekdayRest = symbol.mid(1);
    label.dayNumber = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    // Qt numbers the days from Monday as 1, so this covers Saturday and Sunday.
    label.weekend = date.dayOfWeek() >= Qt::Saturday;
    label.today = date == now.toLocalTime().date();
    return label;
}

} // namespace tarvik
