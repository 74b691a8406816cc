#pragma once

#include "platform/scheduler.h"

#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class GlobalInputMonitor;
class HoverShield;
class PointerLocation;
class ScreenProvider;
struct OutlinePath;

// Whether the pointer is over one notch and whether its panel lets clicks through: the
// union of the hover sources, the open and closed hover areas, the click-through decision,
// the shield region the panel holds over the desktop and the area the panel takes clicks in.
//
// Every rectangle and point is in Qt's global logical coordinates (y down). Hover areas
// hang from the top of their screen; their outlines are built in a local space starting
// at the area's top-left corner.
//
// About 600 lines, kept whole: hover, click-through, shield and hit area all decide from
// the same areas and pointer watches, and each change of one re-decides the others.
class NotchHoverTracker : public QObject {
    Q_OBJECT
public:
    // The open notch's hover area.
    struct OpenHoverArea {
        QRectF rect;              // the open glass outline on screen
        QSizeF notchSize;         // the physical notch on that screen
        double topBarInset = 0.0; // how far in from each side the top band starts
        bool operator==(const OpenHoverArea& o) const;
    };

    // The closed notch's hover area.
    struct ClosedHoverArea {
        QRectF rect;
        std::optional<double> beadPose; // the pose `rect` was measured for; none: the rectangle is the shape
        QSizeF notchSize;
        bool fineTuning = false;
        QSizeF floor; // what is drawn at rest where there is no notch: the area never shrinks below it
        bool operator==(const ClosedHoverArea& o) const;
    };

    struct ClosedHit {
        bool inside = false;
        bool inWing = false;
        bool operator==(const ClosedHit&) const = default;
    };

    // `scheduler` and `pointer` are required; every other collaborator left unset is absent
    // (no monitor, no shield, no button held).
    struct Collaborators {
        Scheduler* scheduler = nullptr;
        const PointerLocation* pointer = nullptr;
        GlobalInputMonitor* inputMonitor = nullptr;
        const ScreenProvider* screens = nullptr;
        HoverShield* hoverShield = nullptr;
        std::function<Qt::MouseButtons()> pressedButtons; // held anywhere on the desktop
    };

    static constexpr double kOpenHoverInterval = 1.0 / 60.0;
    static constexpr double kDeferredLeaveInterval = 0.1;

    // `gestureRunning`: whether a two-finger gesture runs over the panel (unset: never).
    NotchHoverTracker(Collaborators collaborators, std::function<bool()> gestureRunning, QObject* parent = nullptr);
    ~NotchHoverTracker() override;

    // Where the pointer is now (global logical coordinates).
    QPointF pointerLocation() const;

    // ---- what the tracker tells ----
    // Each change of the reconciled hover state.
    void setHoverHandler(std::function<void(bool)> handler) { applyHover_ = std::move(handler); }
    // Each click-through decision.
    void setPassthroughHandler(std::function<void(bool)> handler) { setMousePassthrough_ = std::move(handler); }
    // Whether a look at the closed notch found the pointer over `wing`.
    void setLeftWingHandler(std::function<void(bool)> handler) { setPointerOverLeftWing_ = std::move(handler); }
    // In the closed area's local space with x from its centre line; none: no wing.
    void setLeftWing(const std::optional<QRectF>& wing) { leftWingRect_ = wing; }

    // ---- hover union ----
    bool pointerOverNotch() const { return pointerOverNotch_; }
    bool pointerOverBand() const { return pointerOverBand_; }
    bool hoverUnionActive() const { return hoverUnionActive_; }
    bool hoverReconcileScheduled() const { return hoverReconcileScheduled_; }
    // Records the given hover sources (none keeps one) and queues one reconcile.
    void updatePointer(std::optional<bool> overNotch, std::optional<bool> overBand);
    // The closed notch shows hovered: it keeps its whole hover area.
    void setNotchHovered(bool hovered);

    // ---- open area ----
    const std::optional<OpenHoverArea>& openHoverRect() const { return openHoverRect_; }
    void setOpenHoverRect(const std::optional<OpenHoverArea>& area);
    void setOpenHoverArea(const QRectF& rect, const QSizeF& notchSize, double topBarInset);
    void clearOpenHoverArea() { setOpenHoverRect(std::nullopt); }
    bool hasOpenHoverPath() const { return openHoverPath_ != nullptr; }
    const OutlinePath* openHoverPath() const { return openHoverPath_.get(); }
    bool openHoverTimerRunning() const { return openHoverTracking_; }
    const std::optional<QPointF>& lastOpenHoverPoint() const { return lastOpenHoverPoint_; }
    bool openHoverContains(const OpenHoverArea& area, QPointF point) const;
    // Whether the pointer is inside the open area now.
    bool pointerInOpenArea() const;
    // Watches, until the pointer has left the open area, to close the open Nook then; once
    // at a time.
    void watchDeferredLeave();
    bool deferredLeaveWatching() const { return deferredLeaveWatching_; }

    // ---- closed area ----
    const std::optional<ClosedHoverArea>& closedHoverRect() const { return closedHoverRect_; }
    void setClosedHoverRect(const std::optional<ClosedHoverArea>& area);
    // `beadPose`: a number, or null/undefined when the rectangle is the shape.
    void setClosedHoverArea(const QRectF& rect, const QVariant& beadPose, const QSizeF& notchSize, bool fineTuning);
    void clearClosedHoverArea() { setClosedHoverRect(std::nullopt); }
    const std::optional<double>& presentedPose() const { return presentedPose_; }
    void setPresentedPose(double pose);
    const std::optional<ClosedHoverArea>& liveClosedHoverRect() const { return liveClosedHoverRect_; }
    // What the closed notch draws beside its area (the live activity's halves): the
    // closed notch takes the pointer there too. Global rectangles.
    void setClosedActivityRects(const QList<QRectF>& rects);
    const QList<QRectF>& closedActivityRects() const { return closedActivityRects_; }
    // Wing rectangles are in the area's local space with x from its centre line.
    std::optional<ClosedHit> closedHoverHit(const std::optional<QRectF>& wing = std::nullopt) const;

    // The panel's look at the pointer over the closed notch: an inside hit is the band hover
    // source, its wing answer goes to the left-wing handler, and while the pointer stays
    // inside, moves keep the look going. Ignored while a two-finger gesture runs.
    void evaluateClosedPointer();

    // ---- click-through ----
    bool mousePassthrough() const { return mousePassthrough_; }
    bool closedPassthroughAllowed() const { return closedPassthroughAllowed_; }
    // A change re-decides at once, sending the value even when it stays.
    void setClosedPassthroughAllowed(bool allowed);
    const std::optional<QRectF>& introHoverRect() const { return introHoverRect_; }
    // A new rectangle, or clearing it, re-decides at once; an equal one changes nothing.
    void setIntroHoverRect(const std::optional<QRectF>& rect);
    void setIntroHoverArea(const QVariant& rect);
    void updateMousePassthrough(bool force);
    // Once per tracker: outside presses, releases and (while watched) moves re-decide.
    void installPassthroughMonitors();
    bool passthroughMonitorsInstalled() const { return passthroughMonitorsInstalled_; }
    // Once at a time: until `keepWatching` answers false on a pointer move.
    void installClosedPointerMonitors(std::function<bool()> keepWatching);
    bool closedPointerMonitorsInstalled() const { return closedPointerMonitorsInstalled_; }
    void updateHoverShieldRegion();
    const QPolygonF& hitArea() const { return hitArea_; }

    // The panel window's own mouse events (moves, presses, releases, enter and leave)
    // re-decide as the outside monitors do.
    void handleWindowEvent(QEvent::Type type);

Q_SIGNALS:
    void hitAreaChanged();

private:
    bool buttonHeld() const;
    bool overClosedActivity(QPointF p) const;
    void reconcileHover();
    void refreshLiveClosedHoverArea();
    void startOpenHoverTimer();
    void armOpenHoverTick();
    void stopOpenHoverTimer();
    // False when the pointer rests where the last tick saw it.
    bool openHoverTick();
    void deferredLeaveStep();
    void schedulePassthroughUpdate();
    void closedPointerMoved();
    void removeClosedPointerMonitors();
    void watchMotion(bool on);
    void setMotionWatch(bool& watching, bool on);
    void wakeOpenHoverTick();
    void updateHitArea();

    Collaborators c_;
    std::function<bool()> gestureRunning_;
    std::function<void(bool)> applyHover_;
    std::function<void(bool)> setMousePassthrough_;
    std::function<void(bool)> setPointerOverLeftWing_;
    std::optional<QRectF> leftWingRect_;

    bool notchHovered_ = false;
    bool pointerOverNotch_ = false;
    bool pointerOverBand_ = false;
    bool hoverUnionActive_ = false;
    bool hoverReconcileScheduled_ = false;
    std::optional<OpenHoverArea> openHoverRect_;
    std::unique_ptr<OutlinePath> openHoverPath_;
    Scheduler::Handle openHoverTimer_ = Scheduler::kNoHandle;
    std::optional<QPointF> lastOpenHoverPoint_;
    bool openHoverTracking_ = false;
    bool openHoverWatchingMotion_ = false;
    QList<QMetaObject::Connection> openHoverMonitors_;
    bool deferredLeaveWatching_ = false;
    std::optional<ClosedHoverArea> closedHoverRect_;
    std::optional<double> presentedPose_;
    std::optional<ClosedHoverArea> liveClosedHoverRect_;
    QList<QRectF> closedActivityRects_;
    bool closedPointerMonitorsInstalled_ = false;
    std::function<bool()> keepWatchingClosed_;
    QList<QMetaObject::Connection> closedPointerMonitors_;
    bool mousePassthrough_ = false;
    bool closedPassthroughAllowed_ = false;
    bool passthroughMonitorsInstalled_ = false;
    bool passthroughUpdateScheduled_ = false;
    QList<QMetaObject::Connection> passthroughMonitors_;
    std::optional<QRectF> introHoverRect_;
    bool watchingMotion_ = false;
    QPolygonF hitArea_;
};

} // namespace tarvik
