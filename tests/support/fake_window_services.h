/*
 * Lets a test play the windowing side of panel code. The test sets the public fields that answer
 * queries, runs the code, then reads the counters and logs. Input goes the other way: the test
 * calls press, release or move, and the monitor emits the matching signal to its listeners. The
 * fakes share no state, though the focus fake can borrow a clock, which has to outlive it.
 */
#pragma once

// Fakes of the window services a panel uses: key focus, input shapes, window hints and
// the desktop-wide input monitor. Each records what it was asked to do.
#include "platform/drag_edge_zone.h"
#include "platform/focus_backend.h"
#include "platform/global_input_monitor.h"
#include "platform/input_region.h"
#include "platform/panel_window_hints.h"
#include "platform/scheduler.h"

#include <QList>
#include <QPolygonF>
#include <QRegion>
#include <QStringList>

#include <algorithm>

namespace tarvik::testing {

// A drag-edge zone that holds the pointer while `inZone`, noting each margin asked.
class FakeDragEdgeZone final : public DragEdgeZone {
public:
    bool pointerInZone(double margin) const override
    {
        asked.append(margin);
        return inZone;
    }
    bool inZone = false;
    mutable QList<double> asked;
};

class FakeFocus final : public FocusBackend {
public:
    FakeFocus() = default;
    // Hand-backs are timed on `clock`.
    explicit FakeFocus(const Scheduler& clock) : clock_(&clock) {}

    void claimKey(QWindow* window) override
    {
        ++claims;
        key = window;
    }
    // Notes the call even when the window is not key, but only the current key window loses the
    // focus: after claims for A and then B, handing back A leaves B key. Without a clock the time
    // noted is 0.
    void handBack(QWindow* window) override
    {
        handBacks.append(clock_ ? clock_->now() : 0.0);
        if (key == window)
            key = nullptr;
    }
    // A null window is not key, even while no window holds the focus.
    bool isKey(const QWindow* window) const override { return window && key == window; }
    Qt::MouseButtons pressedButtons() const override { return buttons; }

    QWindow* key = nullptr;
    Qt::MouseButtons buttons;
    int claims = 0;
    QList<double> handBacks; // the clock's time of each call

private:
    const Scheduler* clock_ = nullptr;
};

// The log keeps the calls in order, so a test can check the sequence as well as the shapes. The
// stored polygon and region are the last ones given; clearing the bounding region only adds to the
// log.
class FakeInputRegion final : public InputRegion {
public:
    void setInputRegion(QWindow*, const QRegion&) override { log.append("region"); }
    void setInputPolygon(QWindow*, const QPolygonF& polygon) override
    {
        log.append("polygon");
        inputPolygon = polygon;
    }
    void setInputEverywhere(QWindow*) override { log.append("everywhere"); }
    void setInputNowhere(QWindow*) override { log.append("nowhere"); }
    void setBoundingRegion(QWindow*, const QRegion& region) override
    {
        log.append("bounding");
        bounding = region;
    }
    void clearBoundingRegion(QWindow*) override { log.append("clearBounding"); }
    bool compositingManagerRunning(const QScreen*) const override { return composited; }

    bool composited = true;
    QStringList log;
    QPolygonF inputPolygon;
    QRegion bounding;
};

class FakeHints final : public PanelWindowHints {
public:
    void apply(QWindow* window) override { applied.append(window); }
    QList<QWindow*> applied;
};

// Plays desktop-wide pointer events and records what is watched.
class FakeInputMonitor final : public GlobalInputMonitor {
public:
    void setWatchingButtons(bool on) override { buttons = on; }
    // Counts holders, where the button flag just takes the last value. On, on, off, off gives 1,
    // 2, 1, 0 holders and two switches, one at the first on and one at the last off. An extra off
    // stays at 0.
    void setWatchingMotion(bool on) override
    {
        holders = std::max(0, holders + (on ? 1 : -1));
        if (motion == (holders > 0))
            return;
        motion = holders > 0;
        ++motionSwitches;
    }
    bool reportsEveryChange() override { return reportsAll; }
    void press(QPoint p) { Q_EMIT mouseDown(p, Qt::LeftButton); }
    void release(QPoint p) { Q_EMIT mouseUp(p, Qt::LeftButton); }
    void move(QPoint p) { Q_EMIT mouseMoved(p); }
    // Sums the connections of the three signals, so an object connected to each counts three
    // times.
    int listeners() const
    {
        return receivers(SIGNAL(mouseDown(QPoint, Qt::MouseButton)))
            + receivers(SIGNAL(mouseUp(QPoint, Qt::MouseButton))) + receivers(SIGNAL(mouseMoved(QPoint)));
    }

    bool buttons = false;
    bool motion = false;
    int motionSwitches = 0;
    int holders = 0;
    bool reportsAll = false;
};

} // namespace tarvik::testing
