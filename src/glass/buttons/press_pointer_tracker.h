#pragma once

#include "glass/buttons/pointer_monitors.h"

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QQuickItem;
class QWindow;

namespace tarvik {

// Follows one glass button's press to the mouse-up, also when a drag leaves the button,
// and watches for the pointer's real exit when a hover end is not to be believed. It never
// takes an event: monitors exist only while a press is tracked or an exit is watched.
// Points are in the view's own coordinates.
class PressPointerTracker : public QObject {
    Q_OBJECT
public:
    PressPointerTracker(QQuickItem* view, PointerMonitors& monitors, std::function<QPointF()> globalPointer);
    ~PressPointerTracker() override;

    std::function<void(QPointF)> onMove;
    std::function<void(QPointF)> onStart;
    std::function<void(bool inside)> onUp;

    // Starts or stops tracking the press. Stopping reports nothing.
    void update(bool active);
    bool isTracking() const { return monitor_ != 0; }

    void armExitWatch(std::function<void()> onExit);
    void disarmExitWatch();
    void checkExit();
    bool isWatchingExit() const { return !exitMonitors_.empty(); }

    // The pointer in the view; none outside a window.
    std::optional<QPointF> pointerInView() const;
    bool contains(QPointF p) const;

private:
    void windowChanged();
    void handlePressEvent(const PointerMonitorEvent& e);
    void removePressMonitor();
    // A press that ends without a mouse-up we saw is over all the same.
    void endWithoutRelease();

    QPointer<QQuickItem> view_;
    PointerMonitors& monitors_;
    std::function<QPointF()> globalPointer_;
    PointerMonitors::Token monitor_ = 0;
    bool upSeen_ = false;
    std::vector<PointerMonitors::Token> exitMonitors_;
    std::function<void()> onExit_;
    QPointer<QWindow> window_;
    QMetaObject::Connection windowVisibility_;
};

} // namespace tarvik
