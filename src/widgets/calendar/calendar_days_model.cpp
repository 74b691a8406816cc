/*
 * Holds one cell per day of the strip and serves it to the view by role. setDays rebuilds the
 * whole list inside a model reset, while setSelected and updateCounts change an existing strip and
 * signal single rows and roles. The selection is one row number kept beside the cells, not a flag
 * in each.
 */
#include "calendar_days_model.h"

namespace tarvik {

int CalendarDaysModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cells_.size());
}

QVariant CalendarDaysModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= cells_.size())
        return {};
    const Cell& c = cells_.at(index.row());
    switch (role) {
    case WeekdayFirstRole: return c.label.weekdayFirst;
    case WeekdayRestRole: return c.label.weekdayRest;
    case DayNumberRole: return c.label.dayNumber;
    case WeekendRole: return c.label.weekend;
    case TodayRole: return c.label.today;
    case EventsCountRole: return c.eventsCount;
    case SelectedRole: return index.row() == selected_;
    // The key is the instant as given to setDays, not the start of its day.
    case KeyRole: return c.instant.toSecsSinceEpoch();
    default: return {};
    }
}

QHash<int, QByteArray> CalendarDaysModel::roleNames() const
{
    return {{WeekdayFirstRole, "weekdayFirst"}, {WeekdayRestRole, "weekdayRest"}, {DayNumberRole, "dayNumber"},
            {WeekendRole, "weekend"},           {TodayRole, "today"},             {EventsCountRole, "eventsCount"},
            {SelectedRole, "selected"},         {KeyRole, "key"}};
}

void CalendarDaysModel::setDays(const QList<QDateTime>& instants, int selected, const QDateTime& now,
                                const std::function<int(const QDateTime&)>& eventsCount)
{
    beginResetModel();
    cells_.clear();
    cells_.reserve(instants.size());
    for (const QDateTime& instant : instants) {
        Cell c;
        c.instant = instant;
        // The label and the count below are both worked out from this day start, so it has to be
        // set first.
        c.dayStart = startOfLocalDay(instant);
        c.label = dayCellLabel(c.dayStart, now);
        c.eventsCount = eventsCount(c.dayStart);
        cells_.append(std::move(c));
    }
    // Set before the reset ends, because views read the rows again at that point.
    selected_ = selected;
    endResetModel();
}

void CalendarDaysModel::setSelected(int selected)
{
    if (selected == selected_)
        return;
    // The new row is stored before any signal, so a view that reads back gets the right answer for
    // both rows: going from 2 to 5, row 2 now reports false and row 5 true.
    const int old = std::exchange(selected_, selected);
    for (const int row : {old, selected}) {
        // A selection outside the list, such as -1, is kept but has no row to signal; no cell then
        // shows as selected.
        if (row >= 0 && row < cells_.size())
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

void CalendarDaysModel::updateCounts(const std::function<int(const QDateTime&)>& eventsCount)
{
    for (int row = 0; row < cells_.size(); ++row) {
        const int n = eventsCount(cells_.at(row).dayStart);
        // Days with the same count are skipped; labels are not worked out again here, so the today
        // mark stays as setDays left it.
        if (n == cells_.at(row).eventsCount)
            continue;
        cells_[row].eventsCount = n;
        Q_EMIT dataChanged(index(row), index(row), {EventsCountRole});
    }
}

} // namespace tarvik
