#pragma once

#include "platform/scheduler.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>

namespace tarvik {

class GlobalInputMonitor;
class PointerLocation;
class ScreenProvider;

// Keeps the windows under a hovered notch from seeing the pointer. X11 gives no way to hold
// another program's pointer moves back without a grab, so the shield works through the
// panels' input regions instead: while it is active, every panel takes input in the
// shield's regions, and the program below gets a Leave and no motion there.
//
// Each screen's pointer model owns one region (global logical coordinates) and engages the
// shield while its notch is hovered. A 0.25 s watchdog switches the shield off when the
// pointer is outside every region, even when no owner released it. Where the input monitor
// reports every move, the watchdog looks once after a move or a region change and then
// sleeps: a pointer at rest over an unchanged region cannot have left it.
class HoverShield : public QObject {
    Q_OBJECT
public:
    // Without `screens` the watchdog never finds the pointer outside, so only the owners
    // switch the shield off. Without `monitor` (or one that may miss moves) the watchdog
    // looks every 0.25 s while the shield is active.
    HoverShield(Scheduler& scheduler, const PointerLocation& pointer, const ScreenProvider* screens,
                GlobalInputMonitor* monitor = nullptr, QObject* parent = nullptr);
    ~HoverShield() override;

    static constexpr double kWatchdogInterval = 0.25;

    // Adds or removes `owner`; the shield switches on when the first owner engages and off
    // when the last one leaves. Releasing an owner that never engaged changes nothing.
    void setEngaged(bool engaged, const QObject* owner);
    // Stores `owner`'s region; an empty one removes it.
    void setRegion(const QObject* owner, const QPainterPath& region);
    // Releases `owner` and forgets its region: an owner going away must not leave its region
    // taking input on a panel built after it.
    void removeOwner(const QObject* owner);

    bool isActive() const { return active_; }
    bool isWatchdogArmed() const { return watchdog_ != Scheduler::kNoHandle; }
    bool isEngagedBy(const QObject* owner) const { return owners_.contains(owner); }
    qsizetype ownerCount() const { return owners_.size(); }
    bool hasRegion(const QObject* owner) const { return regions_.contains(owner); }
    QPainterPath region(const QObject* owner) const;
    // Whether any region holds `point` (non-zero winding), active or not.
    bool regionsContain(QPointF point) const;

    // Every region while the shield is active, else empty: what the panels add to their
    // input regions.
    QPolygonF activeRegion() const;

Q_SIGNALS:
    void activeChanged();
    void activeRegionChanged();

private:
    struct Region {
        QPainterPath path;
        QPolygonF polygon;
        QRectF bounds;
    };

    void setActive(bool active);
    void armWatchdog();
    void wakeWatchdog();
    void watchdogTick();
    void followMoves(bool on);
    void rebuildActiveRegion();

    Scheduler& scheduler_;
    const PointerLocation& pointer_;
    const ScreenProvider* screens_;
    QPointer<GlobalInputMonitor> monitor_;

    bool active_ = false;
    QMap<const QObject*, Region> regions_; // ordered, so the union comes out the same each time
    QSet<const QObject*> owners_;
    Scheduler::Handle watchdog_ = Scheduler::kNoHandle;
    QPointer<Scheduler> watchdogScheduler_;
    QMetaObject::Connection moves_; // set while the watchdog rests between moves
    QPolygonF activeRegion_;
};

} // namespace tarvik
