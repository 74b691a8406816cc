#pragma once

#include "calendar_strip_rules.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvik {

// The day cells of the calendar strip. A change of selection or of a day's event count
// touches only the cells it changes, so unchanged cells are never rebuilt.
class CalendarDaysModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the calendar strip")
public:
    enum Role {
        WeekdayFirstRole = Qt::UserRole + 1,
        WeekdayRestRole,
        DayNumberRole,
        WeekendRole,
        TodayRole,
        EventsCountRole,
        SelectedRole,
        KeyRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new strip: one cell per instant, for the local day of each.
    void setDays(const QList<QDateTime>& instants, int selected, const QDateTime& now,
                 const std::function<int(const QDateTime& dayStart)>& eventsCount);
    void setSelected(int selected);
    void updateCounts(const std::function<int(const QDateTime& dayStart)>& eventsCount);

    QDateTime dayStart(int row) const { return cells_.at(row).dayStart; }
    int count() const { return int(cells_.size()); }

private:
    struct Cell {
        QDateTime instant;
        QDateTime dayStart;
        DayCellLabel label;
        int eventsCount = 0;
    };
    QList<Cell> cells_;
    int selected_ = -1;
};

} // namespace tarvik
