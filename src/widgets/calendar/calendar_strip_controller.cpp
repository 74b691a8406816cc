/*
 * Turns gestures, wheel ticks, clicks and event changes into a selected day, a strip offset and an
 * event list for the view. Gesture, wheel and click moves go through moveStrip, which stores
 * index, offset and spring together before it signals; a new index then runs selectionChanged,
 * which renews the month name and swaps the event list. The strip has no days until appear has
 * run, so steps and day clicks have no effect before it. Displayed dates carry a time of day and
 * are reduced to the start of their local day before events are looked up.
 */
#include "calendar_strip_controller.h"

#include "calendar_labels.h"
#include "calendar_logging.h"
#include "calendar_manager.h"
#include "calendar_rules.h"
#include "calendar_strip_rules.h"
#include "calendar_widget_services.h"
#include "notch/input/notch_input_item.h"
#include "platform/scheduler.h"
#include "platform/url_opener.h"

#include <QQuickItem>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// The springs of the strip: a step, a click or a wheel tick (and the cells' own selection
// look), and the snap whenever the offset starts or stops being zero.
const QString kStepSpring = QStringLiteral("standardSpring");
const QString kSnapSpring = QStringLiteral("daySnapSpring");

// NaN counts as 0, and the value is first held within a million either way, because converting NaN
// or an out-of-range double to qint64 is undefined. So 2.9 becomes 2, -3 becomes 0 and 1e300
// becomes 365.
qint64 dayCountSetting(double days)
{
    if (std::isnan(days))
        return 0;
    return clampedDayCount(qint64(std::clamp(days, -1e6, 1e6)));
}

// The fields are filled by position, so the order here must follow Collaborators. Before the
// services are installed they come out null or empty.
CalendarStripController::Collaborators installedCollaborators()
{
    const CalendarWidgetServices& s = calendarWidgetServices();
    return {s.manager ? s.manager() : nullptr, s.scheduler, s.haptic, s.urlOpener, s.openCalendarApp};
}

} // namespace

CalendarStripController::CalendarStripController(QObject* parent)
    : CalendarStripController(installedCollaborators(), parent)
{
}

CalendarStripController::CalendarStripController(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators)), events_(new CalendarEventsModel(this))
{
    // A change of the events refills the current list in place, without a new listKey. With no
    // manager the controller still works and lists no events.
    if (c_.manager) {
        connect(c_.manager, &CalendarManager::eventsDatesDictChanged, this, &CalendarStripController::refreshEvents);
        connect(c_.manager, &CalendarManager::authorizationStatusChanged, this,
                &CalendarStripController::emptyTextChanged);
    }
}

CalendarStripController::~CalendarStripController() = default;

void CalendarStripController::setDaysBehind(double days)
{
    if (days == daysBehind_)
        return;
    // Read at the next appearance: the strip on screen keeps its days.
    daysBehind_ = days;
    Q_EMIT settingsChanged();
}

void CalendarStripController::setDaysAhead(double days)
{
    if (days == daysAhead_)
        return;
    // Like the days behind, this takes effect only at the next appear.
    daysAhead_ = days;
    Q_EMIT settingsChanged();
}

void CalendarStripController::setMouseWheelScrollsDays(bool on)
{
    if (on == wheelScrollsDays_)
        return;
    wheelScrollsDays_ = on;
    // The wheel callback exists only while the setting is on, so the set has to be rebuilt here.
    updateInputCallbacks();
    Q_EMIT settingsChanged();
}

int CalendarStripController::daysBehind() const
{
    return int(dayCountSetting(daysBehind_));
}

QDateTime CalendarStripController::now() const
{
    return c_.scheduler ? c_.scheduler->wallNow() : QDateTime::currentDateTime();
}

double CalendarStripController::stripX() const
{
    return stripOffsetX(count(), selectedIndex_, offset_);
}

QString CalendarStripController::emptyText() const
{
    return emptyStateText(c_.manager ? c_.manager->authorizationStatus() : CalendarAccess::notDetermined);
}

QDateTime CalendarStripController::selectedDate() const
{
    if (displayedDates_.isEmpty())
        return startOfLocalDay(now());
    // The clamp keeps the lookup inside the list whatever index is stored.
    return startOfLocalDay(displayedDates_.at(std::clamp(selectedIndex_, 0, count() - 1)));
}

int CalendarStripController::eventsCount(const QDateTime& dayStart) const
{
    if (!c_.manager)
        return 0;
    // The map is keyed by the start of the local day, so an instant later in the day would find
    // nothing. A day without an entry counts 0.
    const auto it = c_.manager->eventsDatesDict().constFind(dayStart);
    return it == c_.manager->eventsDatesDict().cend() ? 0 : int(it->size());
}

void CalendarStripController::appear()
{
    // One reading of the clock serves the dates and the day cells, so they agree even if midnight
    // passes during the rebuild.
    const QDateTime at = now();
    displayedDates_ = makeDisplayedDates(qint64(dayCountSetting(daysBehind_)), dayCountSetting(daysAhead_), at);
    selectedIndex_ = daysBehind();
    days_.setDays(displayedDates_, selectedIndex_, at, [this](const QDateTime& d) { return eventsCount(d); });
    // A rebuilt strip takes its place without a spring. The signal follows even if the index is
    // unchanged, since the dates behind it may differ.
    stripSpring_.clear();
    Q_EMIT stripChanged();
    updateMonthName();
    newList();
    qCDebug(lcCalendar).noquote() << "strip of" << count() << "days around" << at.date().toString(Qt::ISODate);
}

// Both values are stored before the signal, so a reader never sees a new index with an old offset.
// An offset going from 0 to 3 names the snap spring, 3 to 5 keeps the caller's, and 17 to 0 names
// the snap spring even if the caller asked for the step spring. A move to the same place sends no
// signal and leaves the last spring name standing.
void CalendarStripController::moveStrip(int index, double offset, const QString& spring)
{
    const int oldIndex = selectedIndex_;
    const double oldOffset = offset_;
    if (index == oldIndex && offset == oldOffset)
        return;
    selectedIndex_ = index;
    offset_ = offset;
    // The snap spring wins whenever the offset starts or stops being zero.
    stripSpring_ = (oldOffset == 0) != (offset == 0) ? kSnapSpring : spring;
    Q_EMIT stripChanged();
    if (index != oldIndex)
        selectionChanged();
}

// Must run after the new index is stored, since the month name and the list are both taken from
// selectedDate.
void CalendarStripController::selectionChanged()
{
    qCDebug(lcCalendar).noquote() << "select" << selectedDate().date().toString(Qt::ISODate);
    days_.setSelected(selectedIndex_);
    updateMonthName();
    // Another day replaces the whole list rather than updating it.
    newList();
}

void CalendarStripController::updateMonthName()
{
    const QString name = shortMonthName(selectedDate());
    if (name == monthName_)
        return;
    monthName_ = name;
    Q_EMIT monthNameChanged();
}

// The outgoing model stays alive so that the view can go on showing it while it leaves; it is
// deleted at the next swap. The new model is filled before listChanged, so the view does not pick
// up an empty list that fills later.
void CalendarStripController::newList()
{
    if (leaving_)
        leaving_->deleteLater();
    leaving_ = events_;
    events_ = new CalendarEventsModel(this);
    ++listKey_;
    refreshEvents();
    Q_EMIT listChanged();
}

// The day cells' counts and the current list are renewed together, as both come from the same map.
// A day missing from the map gives an empty list.
void CalendarStripController::refreshEvents()
{
    days_.updateCounts([this](const QDateTime& d) { return eventsCount(d); });
    QList<CalendarEvent> list;
    if (c_.manager)
        list = c_.manager->eventsDatesDict().value(selectedDate());
    events_->setEvents(list, now());
}

// The strip first follows the fingers, then steps if it has passed half a cell. Going from 14 to
// 17 passes 16, so the step is -1: the earlier day is selected and the offset starts again at 0.
// On the first day there is no earlier one, so the selection stays, but the offset still returns
// to 0.
void CalendarStripController::setOffset(double offset)
{
    const double old = offset_;
    moveStrip(selectedIndex_, offset, QString());
    const auto step = inGestureStep(old, offset);
    if (!step)
        return;
    // This also runs at either end of the strip, where the selection cannot move.
    if (c_.haptic)
        c_.haptic();
    moveStrip(steppedIndex(selectedIndex_, *step, count()).value_or(selectedIndex_), 0, kStepSpring);
}

// A quarter of the movement reaches the strip: a delta of 40 shifts it by 10 points. Only deltas
// beyond 1 are kept as the direction, so a slight tremble as the fingers stop does not overturn
// it. A non-finite delta is dropped because it would stay in the offset.
void CalendarStripController::dragChanged(double smoothedDeltaX)
{
    if (!std::isfinite(smoothedDeltaX))
        return;
    if (std::abs(smoothedDeltaX) > 1)
        dragDirection_ = smoothedDeltaX;
    setOffset(offset_ + 0.25 * smoothedDeltaX);
}

void CalendarStripController::dragEnded(double velocityX)
{
    const int step = gestureEndStep(std::isfinite(velocityX) ? velocityX : 0.0, offset_, dragDirection_);
    // Cleared only after gestureEndStep has read it, so that the next gesture starts without a
    // direction.
    dragDirection_ = 0;
    // A step of 0 gives back the current index, and the strip then only settles at offset 0.
    moveStrip(steppedIndex(selectedIndex_, step, count()).value_or(selectedIndex_), 0, kSnapSpring);
}

void CalendarStripController::wheel(double dx, double dy)
{
    if (!wheelScrollsDays_)
        return;
    const int direction = wheelDirection(dx, dy);
    if (direction == 0)
        return;
    const double t = c_.scheduler ? c_.scheduler->now() : 0.0;
    // The stored time starts at minus infinity, which lets the first tick through.
    if (!(t - lastWheelStep_ > kWheelThrottle))
        return;
    const auto next = steppedIndex(selectedIndex_, direction, count());
    if (!next)
        return;
    // Stored only when the selection moves, so a tick at the end of the strip does not hold off a
    // following step the other way.
    lastWheelStep_ = t;
    if (c_.haptic)
        c_.haptic();
    moveStrip(*next, 0, kStepSpring);
}

// Clicking the selected day while the offset is 0 changes nothing, because moveStrip returns
// early.
void CalendarStripController::clickDay(int index)
{
    if (index < 0 || index >= count())
        return;
    moveStrip(index, 0, kStepSpring);
}

void CalendarStripController::clickMonth()
{
    const int today = daysBehind();
    if (selectedIndex_ == today) {
        qCDebug(lcCalendar) << "launch calendar application from the month label";
        if (c_.openCalendarApp)
            c_.openCalendarApp();
        return;
    }
    moveStrip(today, 0, kSnapSpring);
}

void CalendarStripController::openEvent(const QString& identity)
{
    // Only the current list is searched, so a click on a row still on its way out does nothing if
    // the new list lacks its event.
    const CalendarEvent* e = events_->event(identity);
    if (!e)
        return;
    // The identifier comes from received invitations: it is logged, never passed on.
    qCDebug(lcCalendar) << "launch calendar application for" << e->eventIdentifier.value_or(e->itemIdentifier);
    if (c_.openCalendarApp)
        c_.openCalendarApp();
}

void CalendarStripController::openMeeting(const QString& identity)
{
    const auto meeting = events_->meeting(identity);
    if (!meeting || !c_.urlOpener)
        return;
    // The opener may refuse the link; its answer is only logged.
    const bool opened = c_.urlOpener->open(meeting->url);
    qCDebug(lcCalendar).noquote() << (opened ? "open" : "refuse") << rawValue(meeting->service) << "link of"
                                  << identity;
}

void CalendarStripController::attachInput(QQuickItem* input)
{
    // An item of another type becomes null here, and updateInputCallbacks then does nothing.
    input_ = qobject_cast<NotchInputItem*>(input);
    updateInputCallbacks();
}

void CalendarStripController::updateInputCallbacks()
{
    auto* input = qobject_cast<NotchInputItem*>(input_.data());
    if (!input)
        return;
    // The input item holds the callbacks and may outlive the controller; the guarded pointer makes
    // a late call do nothing.
    const QPointer<CalendarStripController> self(this);
    NotchInputItem::Callbacks callbacks;
    callbacks.onDragChanged = [self](QSizeF, QPointF smoothedDelta, QSizeF, const std::function<void()>&) {
        if (self)
            self->dragChanged(smoothedDelta.x());
    };
    callbacks.onDragEnded = [self](QSizeF, QPointF, QSizeF velocity) {
        if (self)
            self->dragEnded(velocity.width());
    };
    // Without the setting the wheel stays with whatever lies behind.
    if (wheelScrollsDays_) {
        callbacks.onWheel = [self](QPointF delta) {
            // The samples point the way the content moves; the rules read the platform's
            // deltas, positive for a wheel turned up or left.
            if (self)
                self->wheel(-delta.x(), -delta.y());
        };
    }
    input->setCallbacks(std::move(callbacks));
}

void CalendarStripController::noteRowShown(const QString& identity, const QRectF& globalFrame) const
{
    const CalendarEvent* e = events_->event(identity);
    if (!e)
        return;
    qCDebug(lcCalendar).noquote() << QStringLiteral("row shown uid=%1 start=%2 frame=%3,%4,%5x%6")
                                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(e->eventIdentifier.value_or(QString()))),
                                              e->start.toUTC().toString(Qt::ISODate))
                                         .arg(qRound(globalFrame.x()))
                                         .arg(qRound(globalFrame.y()))
                                         .arg(qRound(globalFrame.width()))
                                         .arg(qRound(globalFrame.height()));
}

// Part cells are dropped and the count is held to 1 ... 40, at 50 points each: 3.7 gives 150, 0
// and NaN give 50, infinity gives 2000. NaN is replaced first because floor and clamp would pass
// it on.
double CalendarStripController::widgetWidth(double cells)
{
    constexpr double kMaxCells = 40;
    if (std::isnan(cells))
        cells = 1;
    return std::clamp(std::floor(cells), 1.0, kMaxCells) * 50.0;
}

} // namespace tarvik
