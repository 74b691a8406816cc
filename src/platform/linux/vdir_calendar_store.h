#pragma once

#include "platform/calendar_store.h"

#include <QThread>

namespace tarvik::linux_platform {

// The user's calendars from a vdir folder of `.ics` files. Reading, parsing and queries
// run on one worker thread ("CalendarStore.scan"), the only one that touches libical;
// the folders are watched with inotify (written, renamed in, rewritten in place, deleted)
// and `changed` follows each change that alters what the store answers.
class VdirCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // `candidateRoots`: the first existing one is the root.
    explicit VdirCalendarStore(const QStringList& candidateRoots, QObject* parent = nullptr);
    ~VdirCalendarStore() override;

    // `~/.calendars`, then `$XDG_DATA_HOME/calendars`.
    static QStringList defaultRoots();

    CalendarAccess authorizationStatus() const override { return access_; }
    void requestAccess(QObject* context, std::function<void(bool)> answer) override;
    QList<CalendarInfo> calendars() const override { return calendars_; }
    void events(const QDateTime& from, const QDateTime& to, const QStringList& calendarIds, QObject* context,
                std::function<void(QList<CalendarEvent>)> answer) override;
    void reset() override;
    void createEvent(const NewCalendarEvent& event, EventSpan span, QObject* context,
                     std::function<void(std::optional<QString>)> answer) override;
    void removeEvent(const QString& identifier, EventSpan span, QObject* context,
                     std::function<void(std::optional<QString>)> answer) override;

private:
    class Worker;
    friend class Worker;
    void applyScan(CalendarAccess access, const QList<CalendarInfo>& calendars, bool changed);

    QThread thread_;
    Worker* worker_ = nullptr;
    CalendarAccess access_ = CalendarAccess::notDetermined;
    QList<CalendarInfo> calendars_;
};

} // namespace tarvik::linux_platform
