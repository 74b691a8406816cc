#pragma once

#include "platform/scheduler.h"
#include "platform/screen_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

namespace tarvik {

class DragPasteboard;
class EarlyFileDragReceiver;
class GlobalInputMonitor;
class PointerLocation;

// Notices a file drag from another program before it reaches a notch panel: once the
// pointer comes within the approach zone of a screen's notch outline it tells that
// screen's state that an early file drag began, and that it ended when the pointer leaves
// the zone or the button is released. While the drag approaches, the drag-edge shield is
// kept armed over the notch.
class FileDragApproachMonitor : public QObject {
    Q_OBJECT
public:
    struct Target {
        ScreenInfo screen;
        QSizeF notchSize;
        EarlyFileDragReceiver* tarvik = nullptr;
    };

    struct Collaborators {
        Scheduler* scheduler = nullptr;
        // Other programs' drags; without it the monitor never starts.
        DragPasteboard* pasteboard = nullptr;
        // Presses, moves and releases anywhere on the desktop.
        GlobalInputMonitor* input = nullptr;
        // Asked where the pointer is and which buttons are down when the input monitor
        // does not report every change.
        const PointerLocation* pointer = nullptr;
        std::function<Qt::MouseButtons()> pressedButtons;
        // Whether one of this program's windows holds the left button (its press was ours).
        std::function<bool()> ownLeftButtonDown;
        // The drag-edge shield over `outline` of `target`'s screen.
        std::function<void(const Target& target, const QRectF& outline)> armEdgeShield;
        std::function<void()> disarmEdgeShield;
    };

    static constexpr double kPollInterval = 1.0 / 60.0;
    static constexpr double kWatchdogInterval = 0.15;
    static constexpr double kEndDelay = 0.6;
    static constexpr double kApproachMargin = 6.0;

    // Without collaborators there is nothing to watch: starting does nothing.
    explicit FileDragApproachMonitor(QObject* parent = nullptr);
    explicit FileDragApproachMonitor(Collaborators collaborators, QObject* parent = nullptr);
    ~FileDragApproachMonitor() override;

    // Asked for the current targets at every evaluation; never cached, so screens rebuilt
    // mid-drag are seen at the next move.
    std::function<QList<Target>()> targetsProvider = [] { return QList<Target>(); };

    // Begins watching; nothing when other programs' drags cannot be seen or when already
    // watching.
    void start();
    // Stops watching and ends an approach under way.
    void stop();

    bool isApproaching() const { return active_.has_value(); }

    // The zone around an outline (global, y down) where a drag counts as approaching: the
    // outline grown by the margin, and everything above it.
    static bool inApproach(const QRectF& outline, QPointF point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Active {
        QPointer<QObject> owner; // the receiver's object, gone when its screen is rebuilt
        EarlyFileDragReceiver* receiver = nullptr;
    };

    void mouseDown(QPointF point);
    void localMouseDown();
    void pollTick();
    void dragStep(QPointF point);
    void evaluate(QPointF point);
    void scheduleEnd();
    void endEarlyDrag();
    void startWatchdog();
    void watchdogTick();
    void followMotion(bool on);
    void stopPolling();
    bool leftButtonDown() const;
    QPointF pointer() const;
    int changeCount() const;

    Collaborators c_;
    bool watching_ = false;
    bool followingMotion_ = false; // holds the input monitor's motion
    bool ignoreDrag_ = false;
    bool isFileDrag_ = false;
    bool pressed_ = false; // the left button is down after a press elsewhere
    bool shieldArmed_ = false;
    int baselineChangeCount_ = 0;
    std::optional<QPointF> lastPoint_;
    std::optional<Active> active_;
    Scheduler::Handle poll_ = Scheduler::kNoHandle;
    Scheduler::Handle watchdog_ = Scheduler::kNoHandle;
    Scheduler::Handle pendingEnd_ = Scheduler::kNoHandle;
    QList<QMetaObject::Connection> connections_;
};

} // namespace tarvik
