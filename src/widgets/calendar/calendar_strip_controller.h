#pragma once

#include "calendar_days_model.h"
#include "calendar_events_model.h"
#include "platform/calendar_store.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <limits>

namespace tarvik {

class CalendarManager;
class Scheduler;
class UrlOpener;

// The calendar widget's state and rules: the strip of days around today, the selected
// day, the strip's offset while a two-finger gesture runs, wheel paging, the month label
// and the selected day's events. The view only lays out and animates what it reads here;
// `stripSpring` names the spring of the latest change of the strip's position ("" for a
// change that follows the fingers).
class CalendarStripController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double daysBehind READ daysBehindSetting WRITE setDaysBehind NOTIFY settingsChanged)
    Q_PROPERTY(double daysAhead READ daysAheadSetting WRITE setDaysAhead NOTIFY settingsChanged)
    Q_PROPERTY(bool mouseWheelScrollsDays READ mouseWheelScrollsDays WRITE setMouseWheelScrollsDays NOTIFY settingsChanged)
    Q_PROPERTY(tarvik::CalendarDaysModel* days READ days CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY stripChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY stripChanged)
    Q_PROPERTY(double offset READ offset NOTIFY stripChanged)
    Q_PROPERTY(double stripX READ stripX NOTIFY stripChanged)
    Q_PROPERTY(QString stripSpring READ stripSpring NOTIFY stripChanged)
    Q_PROPERTY(QString monthName READ monthName NOTIFY monthNameChanged)
    Q_PROPERTY(tarvik::CalendarEventsModel* events READ events NOTIFY listChanged)
    Q_PROPERTY(int listKey READ listKey NOTIFY listChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
public:
    struct Collaborators {
        CalendarManager* manager = nullptr;
        Scheduler* scheduler = nullptr;
        std::function<void()> haptic;
        UrlOpener* urlOpener = nullptr;
        std::function<void()> openCalendarApp;
    };

    // Made by QML: the installed calendar widget services.
    explicit CalendarStripController(QObject* parent = nullptr);
    CalendarStripController(Collaborators collaborators, QObject* parent = nullptr);
    ~CalendarStripController() override;

    // Settings as the record holds them; counts are clamped to 0 ... 365 where used.
    double daysBehindSetting() const { return daysBehind_; }
    void setDaysBehind(double days);
    double daysAheadSetting() const { return daysAhead_; }
    void setDaysAhead(double days);
    bool mouseWheelScrollsDays() const { return wheelScrollsDays_; }
    void setMouseWheelScrollsDays(bool on);

    CalendarDaysModel* days() { return &days_; }
    int count() const { return int(displayedDates_.size()); }
    const QList<QDateTime>& displayedDates() const { return displayedDates_; }
    int selectedIndex() const { return selectedIndex_; }
    double offset() const { return offset_; }
    double dragDirection() const { return dragDirection_; }
    double lastWheelStep() const { return lastWheelStep_; }
    double stripX() const;
    QString stripSpring() const { return stripSpring_; }
    QString monthName() const { return monthName_; }
    CalendarEventsModel* events() const { return events_; }
    int listKey() const { return listKey_; }
    QString emptyText() const;
    // The start of the selected day; today's while the strip is empty.
    QDateTime selectedDate() const;

    // The widget comes on screen: the strip is rebuilt around the present, today selected.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void clickDay(int index);
    Q_INVOKABLE void clickMonth();
    // The title of a row was clicked: the calendar application comes up (never told the
    // event's identifier, which comes from outside).
    Q_INVOKABLE void openEvent(const QString& identity);
    Q_INVOKABLE void openMeeting(const QString& identity);
    // Takes the scroll gestures and wheel ticks over the widget.
    Q_INVOKABLE void attachInput(QQuickItem* input);
    // For the debug log: a row has been laid out at `globalFrame`.
    Q_INVOKABLE void noteRowShown(const QString& identity, const QRectF& globalFrame) const;
    // A clamped width of the widget for a stored width in grid cells.
    Q_INVOKABLE static double widgetWidth(double cells);

    // What the scroll surface delivers: the horizontal smoothed delta of a moving gesture,
    // the horizontal smoothed velocity at its end, and the deltas of one wheel tick as the
    // platform reports them (y up positive).
    void dragChanged(double smoothedDeltaX);
    void dragEnded(double velocityX);
    void wheel(double dx, double dy);

Q_SIGNALS:
    void settingsChanged();
    void stripChanged();
    void monthNameChanged();
    void listChanged();
    void emptyTextChanged();

private:
    int daysBehind() const;
    void setOffset(double offset);
    // Moves the strip; `spring` is the animation the change was made in ("" for none).
    void moveStrip(int index, double offset, const QString& spring);
    void selectionChanged();
    void updateMonthName();
    void newList();
    void refreshEvents();
    int eventsCount(const QDateTime& dayStart) const;
    QDateTime now() const;
    void updateInputCallbacks();

    Collaborators c_;
    double daysBehind_ = 7;
    double daysAhead_ = 7;
    bool wheelScrollsDays_ = false;

    QList<QDateTime> displayedDates_;
    int selectedIndex_ = 0;
    double offset_ = 0;
    double dragDirection_ = 0;
    double lastWheelStep_ = -std::numeric_limits<double>::infinity();
    QString stripSpring_;
    QString monthName_;

    CalendarDaysModel days_;
    CalendarEventsModel* events_ = nullptr;
    CalendarEventsModel* leaving_ = nullptr; // the list still on its way out
    int listKey_ = 0;
    QPointer<QQuickItem> input_; // a NotchInputItem
};

} // namespace tarvik
