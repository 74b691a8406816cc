/*
 * Stands in for a calendar backend, so that a test can set access and events and then read back
 * what was asked. Access state and the calendar list are returned directly, while requests,
 * queries and edits answer through the given scheduler, which must outlive the store. Edits are
 * always refused.
 */
#pragma once

#include "platform/calendar_store.h"
#include "platform/scheduler.h"

#include <QPointer>

namespace tarvik::testing {

// Answers on the scheduler's next turn with the events the test set, filtered by
// calendar and window like a real store.
class FakeCalendarStore final : public CalendarStore {
public:
    explicit FakeCalendarStore(Scheduler& scheduler) : scheduler_(scheduler) {}

    CalendarAccess authorizationStatus() const override { return access; }
    void requestAccess(QObject* context, std::function<void(bool)> answer) override
    {
        ++accessRequests;
        // Access is read when the answer runs, not when it was requested, so a test can still
        // change it in between.
        scheduler_.after(0, context, [this, answer] { answer(access == CalendarAccess::fullAccess); });
    }
    QList<CalendarInfo> calendars() const override { return list; }
    void events(const QDateTime& from, const QDateTime& to, const QStringList& ids, QObject* context,
                std::function<void(QList<CalendarEvent>)> answer) override
    {
        ++queries;
        lastFrom = from;
        lastTo = to;
        QList<CalendarEvent> out;
        // The window includes its start and excludes its end: for 09:00 to 17:00, an event ending
        // at 09:00 is returned and one starting at 17:00 is not. An empty ids list matches
        // nothing.
        for (const auto& e : all)
            if (e.start < to && e.end >= from && ids.contains(e.calendarIdentifier.value_or(QString())))
                out << e;
        // The result was fixed at the time of the call; later edits to the events do not reach it.
        scheduler_.after(0, context, [answer, out] { answer(out); });
    }
    void reset() override { ++resets; }
    void createEvent(const NewCalendarEvent&, EventSpan, QObject* context,
                     std::function<void(std::optional<QString>)> answer) override
    {
        scheduler_.after(0, context, [answer] { answer(QStringLiteral("read-only")); });
    }
    void removeEvent(const QString&, EventSpan, QObject* context,
                     std::function<void(std::optional<QString>)> answer) override
    {
        scheduler_.after(0, context, [answer] { answer(QStringLiteral("read-only")); });
    }
    void notifyChanged() { Q_EMIT changed(); }

    CalendarAccess access = CalendarAccess::fullAccess;
    QList<CalendarInfo> list;
    QList<CalendarEvent> all;
    QDateTime lastFrom, lastTo;
    int queries = 0;
    int resets = 0;
    int accessRequests = 0;

private:
    Scheduler& scheduler_;
};

} // namespace tarvik::testing
