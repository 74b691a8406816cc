#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvik {

// One calendar (a collection) of the store.
struct CalendarInfo {
    QString identifier;
    QString title;
    QString color; // "#RRGGBB[AA]" as stored, or empty
    bool operator==(const CalendarInfo&) const = default;
};

// One event occurrence as the store answers it. Instants are absolute; an all-day event
// runs from the local midnight of its first day to one second before the midnight after
// its last day.
struct CalendarEvent {
    std::optional<QString> eventIdentifier; // the iCalendar UID, as received (never a path)
    QString itemIdentifier;                 // the store's own name of the item
    std::optional<QDateTime> lastModified;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    std::optional<QString> calendarIdentifier;
    QString calendarColor;
    QString title;
    QString location;
    QString notes;
    bool isRecurring = false;
    bool operator==(const CalendarEvent&) const = default;
};

// Access as the store reports it; the raw values are the stored ones.
enum class CalendarAccess { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };

enum class EventSpan { thisEvent, futureEvents };

struct NewCalendarEvent {
    QString title;
    QDateTime start;
    std::optional<QDateTime> end;
    QString calendarIdentifier;
    bool isAllDay = false;
};

// The user's calendars. Every answer arrives later on the GUI thread, never inside the
// call, and only while `context` lives.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CalendarStore() override = default;

    virtual CalendarAccess authorizationStatus() const = 0;
    // Checks access again; never prompts and never creates anything.
    virtual void requestAccess(QObject* context, std::function<void(bool granted)> answer) = 0;
    // The calendars as last learned, in the store's order.
    virtual QList<CalendarInfo> calendars() const = 0;
    // The events of the given calendars overlapping [from, to), in the store's order.
    virtual void events(const QDateTime& from, const QDateTime& to, const QStringList& calendarIds, QObject* context,
                        std::function<void(QList<CalendarEvent>)> answer) = 0;
    // Forgets cached objects: the next answers reflect the data as it is now.
    virtual void reset() = 0;
    // `answer` gets an error text, or none on success.
    virtual void createEvent(const NewCalendarEvent& event, EventSpan span, QObject* context,
                             std::function<void(std::optional<QString> error)> answer) = 0;
    virtual void removeEvent(const QString& identifier, EventSpan span, QObject* context,
                             std::function<void(std::optional<QString> error)> answer) = 0;

Q_SIGNALS:
    // The calendar data changed (also sent once the first reading is done).
    void changed();
};

} // namespace tarvik
