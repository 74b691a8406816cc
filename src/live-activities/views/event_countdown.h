/*
 * Offers QML an event's countdown as a text and a started flag that change together. The view sets
 * the environment, the dates and the lapsed switch in any order; each real change recomputes the
 * outputs, and a single scheduled wake keeps them current in between. The environment supplies
 * both the clock and the scheduler.
 */
#pragma once

#include "panel/panel_environment.h"
#include "platform/scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvik {


// The calendar item's clock: the countdown to the start, or after it the time left (when
// shown), woken by the panel's scheduler only when its text or the started flag changes.
class EventCountdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("panel/panel_environment.h")
    Q_PROPERTY(tarvik::PanelEnvironment* environment READ environment WRITE setEnvironment NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime startDate READ startDate WRITE setStartDate NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime endDate READ endDate WRITE setEndDate NOTIFY inputsChanged)
    Q_PROPERTY(bool showEventTimeLapsed READ showEventTimeLapsed WRITE setShowEventTimeLapsed NOTIFY inputsChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool started READ started NOTIFY textChanged)
public:
    explicit EventCountdown(QObject* parent = nullptr);
    ~EventCountdown() override;

    PanelEnvironment* environment() const { return environment_; }
    void setEnvironment(PanelEnvironment* environment);
    QDateTime startDate() const { return start_; }
    void setStartDate(const QDateTime& start);
    QDateTime endDate() const { return end_; }
    void setEndDate(const QDateTime& end);
    bool showEventTimeLapsed() const { return showLapsed_; }
    void setShowEventTimeLapsed(bool show);
    // Empty once the event has started, if the time left is switched off or the end date is
    // invalid.
    QString text() const { return text_; }
    bool started() const { return started_; }

Q_SIGNALS:
    // Shared by the four writable properties, so a binding to one is evaluated again when another
    // changes.
    void inputsChanged();
    void textChanged();

private:
    // Safe to call repeatedly, since it first cancels the wake booked before.
    void update();
    void cancelWake();

    // Guarded pointers turn null if the panel's objects are destroyed first, which the
    // destructor's cancelWake relies on.
    QPointer<PanelEnvironment> environment_;
    QPointer<Scheduler> scheduler_;
    QDateTime start_;
    QDateTime end_;
    bool showLapsed_ = false;
    QString text_;
    bool started_ = false;
    // At most one wake is pending; kNoHandle means none.
    Scheduler::Handle wake_ = Scheduler::kNoHandle;
};

} // namespace tarvik
