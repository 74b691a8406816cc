#pragma once

#include "platform/drag_edge_zone.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>

namespace tarvik {

class PointerBarrier;
class PointerLocation;

// A band along the top edge of a screen, in global logical coordinates (y down). It starts
// one point above the screen's top edge and stops short of its floor.
struct DragEdgeBand {
    double minX = 0.0;
    double maxX = 0.0;
    double screenTop = 0.0;
    double floorY = 0.0;

    // `extraDepth` lowers the floor.
    bool contains(QPointF point, double extraDepth = 0.0) const;
    // The floor below a screen's top edge: 6 points under its top inset, or under 24 points
    // where the inset is smaller.
    static double floorBelow(double screenTop, double topInset);
    // The band over a notch: its file-drag outline (global) grown by 6 points on each side,
    // down to the floor below the screen's top inset, or below the desktop's top bar where
    // the screen has no inset.
    static DragEdgeBand over(const QRectF& outline, const QRect& screenFrame, const QRect& visibleFrame,
                             double topInset);

    bool operator==(const DragEdgeBand&) const = default;
};

// Keeps a left-button drag out of a band at the top edge of a screen while a file drag
// approaches a notch. Nothing here can move another program's drag events, so the shield
// stands a pointer barrier on the band's floor instead: the pointer leaves downward freely
// but cannot climb into the band. A watchdog disarms the shield once the left button is up;
// the barrier stays a moment longer so the drag's last moves are still held.
class DragEdgeShield final : public QObject, public DragEdgeZone {
    Q_OBJECT
public:
    // Without `barrier` nothing is ever held back and the shield never switches on.
    DragEdgeShield(Scheduler& scheduler, const PointerLocation& pointer, PointerBarrier* barrier,
                   std::function<Qt::MouseButtons()> pressedButtons, QObject* parent = nullptr);
    ~DragEdgeShield() override;

    static constexpr double kWatchdogInterval = 0.25;
    static constexpr double kDisarmDelay = 0.3;

    // Stores the band and switches the shield on; armed again, only the band moves. When
    // the barrier cannot stand, the band is kept but nothing is held back.
    void arm(double minX, double maxX, double screenTop, double floorY);
    // Switches the shield off `kDisarmDelay` later unless it is armed again in between.
    void disarm();

    // Whether the pointer lies in the band lowered by `extraDepth`; false unless armed.
    bool pointerInZone(double extraDepth) const override;

    bool isEnabled() const { return enabled_; }
    bool isWatchdogRunning() const { return watchdog_ != Scheduler::kNoHandle; }
    const std::optional<DragEdgeBand>& band() const { return band_; }

Q_SIGNALS:
    // The barrier went away after a disarm.
    void released();

private:
    void scheduleWatchdog();
    void watchdogTick();
    void finishDisarm();

    Scheduler& scheduler_;
    const PointerLocation& pointer_;
    PointerBarrier* barrier_;
    std::function<Qt::MouseButtons()> pressedButtons_;
    std::optional<DragEdgeBand> band_;
    std::optional<DragEdgeBand> raised_; // the band the barrier stands for
    bool enabled_ = false;
    Scheduler::Handle watchdog_ = Scheduler::kNoHandle;
    Scheduler::Handle pendingEnd_ = Scheduler::kNoHandle;
};

} // namespace tarvik
