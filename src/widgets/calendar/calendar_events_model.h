#pragma once

#include "meeting_link.h"
#include "platform/calendar_store.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// One day's event rows, keyed by row identity: a changed list is applied as removals,
// moves and insertions, and a row whose event changed is updated in place. What a row
// shows (its title, time, colour and meeting link) is worked out once, when the view first
// asks for the row, so a day of a thousand events costs only the rows on screen.
class CalendarEventsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the calendar strip")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdentityRole = Qt::UserRole + 1,
        TitleRole,
        TimeLabelRole,
        ColorRole,
        HasMeetingRole,
        MeetingUrlRole,
        MeetingTitleRole,
        MeetingImageRole,
        IsLastRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    void setEvents(const QList<CalendarEvent>& events, const QDateTime& now);

    // The row's event and meeting, for the actions and the log; none for an unknown identity.
    const CalendarEvent* event(const QString& identity) const;
    std::optional<Meeting> meeting(const QString& identity) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Shown {
        QString title;
        QString timeLabel;
        QColor color;
        std::optional<Meeting> meeting;
    };
    struct Row {
        QString identity;
        CalendarEvent event;
        mutable std::optional<Shown> shown;
    };
    const Shown& shown(const Row& row) const;
    qsizetype indexOf(const QString& identity) const;

    QList<Row> rows_;
    QDateTime now_;
};

} // namespace tarvik
