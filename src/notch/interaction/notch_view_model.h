#pragma once

#include "notch/interaction/glass_scrub_warp.h"
#include "notch/interaction/pipeline.h"
#include "notch/outline/bubble_warp.h"
#include "platform/scheduler.h"
#include "ui-kit/motion/animation_transaction.h"
#include "ui-kit/motion/springs.h"

#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class FramePump;
class GlobalInputMonitor;
class HoverShield;
class IntroPager;
class PointerLocation;
class ScreenProvider;
struct GeneralSettings;
struct OutlinePath;

// The pointer model of one panel: whether the pointer is over the notch, whether the panel
// lets clicks through, and the stored state of scrubs, swipes, pans and drops over it. One
// is made per panel and kept for the panel's whole life.
//
// Every rectangle and point is in Qt's global logical coordinates (y down). Hover areas
// hang from the top of their screen; their outlines are built in a local space starting
// at the area's top-left corner.
class NotchViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("notch/interaction/intro_pager.h")

    Q_PROPERTY(QVariant droppingCoords READ qmlDroppingCoords NOTIFY droppingCoordsChanged)
    Q_PROPERTY(QVariantList availableActions READ qmlAvailableActions NOTIFY availableActionsChanged)
    Q_PROPERTY(QVariantMap targetsCoords READ qmlTargetsCoords NOTIFY targetsCoordsChanged)
    Q_PROPERTY(bool pressing READ pressing WRITE setPressing NOTIFY pressingChanged)
    Q_PROPERTY(bool hovering READ hovering WRITE setHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool cancelPan READ cancelPan WRITE setCancelPan NOTIFY cancelPanChanged)
    Q_PROPERTY(QMarginsF panRawPadding READ panRawPadding WRITE setPanRawPadding NOTIFY panRawPaddingChanged)
    // Derived from the raw pulls and the drop targets; each notifies only when it changes.
    Q_PROPERTY(QMarginsF panPadding READ panPadding NOTIFY panPaddingChanged)
    Q_PROPERTY(QMarginsF horizontalPanPadding READ horizontalPanPadding NOTIFY horizontalPanPaddingChanged)
    Q_PROPERTY(QVariant hoveredDropAction READ qmlHoveredDropAction NOTIFY hoveredDropActionChanged)
    Q_PROPERTY(int panGestureCounter READ panGestureCounter WRITE setPanGestureCounter NOTIFY
                   panGestureCounterChanged)
    Q_PROPERTY(bool glassWarm READ glassWarm WRITE setGlassWarm NOTIFY glassWarmChanged)
    Q_PROPERTY(bool nookPrewarmArmed READ nookPrewarmArmed NOTIFY nookPrewarmArmedChanged)
    Q_PROPERTY(bool hoverCollapsing READ hoverCollapsing WRITE setHoverCollapsing NOTIFY hoverCollapsingChanged)
    Q_PROPERTY(bool nookClosing READ nookClosing WRITE setNookClosing NOTIFY nookClosingChanged)
    Q_PROPERTY(QVariant scrubExpansion READ qmlScrubExpansion NOTIFY scrubExpansionChanged)
    Q_PROPERTY(bool isScrubActive READ isScrubActive NOTIFY isScrubActiveChanged)
    Q_PROPERTY(double scrubOvershoot READ scrubOvershoot NOTIFY scrubOvershootChanged)
    Q_PROPERTY(double scrubLateral READ scrubLateral NOTIFY scrubLateralChanged)
    Q_PROPERTY(bool scrubClosing READ scrubClosing NOTIFY scrubClosingChanged)
    Q_PROPERTY(bool editPullArmed READ editPullArmed WRITE setEditPullArmed NOTIFY editPullArmedChanged)
    Q_PROPERTY(bool isScrubSettling READ isScrubSettling NOTIFY isScrubSettlingChanged)
    Q_PROPERTY(double tabSwipe READ tabSwipe NOTIFY tabSwipeChanged)
    Q_PROPERTY(QPointF scrubWarpPull READ scrubWarpPull NOTIFY scrubWarpChanged)
    Q_PROPERTY(bool scrubWarpPinned READ scrubWarpPinned NOTIFY scrubWarpChanged)
    Q_PROPERTY(double scrubWarpPinInset READ scrubWarpPinInset NOTIFY scrubWarpChanged)
    // {animated, response, dampingFraction} of the latest gesture change.
    Q_PROPERTY(QVariantMap gestureAnimation READ qmlGestureAnimation NOTIFY gestureAnimationChanged)
    Q_PROPERTY(tarvik::IntroPager* introPager READ introPager CONSTANT)
    Q_PROPERTY(tarvik::NotchViewModel::NotchState notchState READ notchState WRITE setNotchState NOTIFY
                   notchStateChanged)
    Q_PROPERTY(double scaleDown READ scaleDown WRITE setScaleDown NOTIFY scaleDownChanged)
    Q_PROPERTY(bool animatingBack READ animatingBack WRITE setAnimatingBack NOTIFY animatingBackChanged)
    Q_PROPERTY(bool showIntro READ showIntro WRITE setShowIntro NOTIFY showIntroChanged)
    // Where the panel takes clicks while it lets the rest through (global coordinates).
    Q_PROPERTY(QPolygonF hitArea READ hitArea NOTIFY hitAreaChanged)

public:
    // What the panel shows as a whole.
    enum class NotchState { fineTuningWidth, fineTuningHeight, disabled, showingIntro, standardContent };
    Q_ENUM(NotchState)

    enum class TabSwipeAxis { horizontal, vertical };
    Q_ENUM(TabSwipeAxis)

    // The open notch's hover area.
    struct OpenHoverArea {
        QRectF rect;         // the open glass outline on screen
        QSizeF notchSize;    // the physical notch on that screen
        double topBarInset = 0.0; // how far in from each side the top band starts
        bool operator==(const OpenHoverArea& o) const;
    };

    // The closed notch's hover area.
    struct ClosedHoverArea {
        QRectF rect;
        std::optional<double> beadPose; // the pose `rect` was measured for; none: the rectangle is the shape
        QSizeF notchSize;
        bool fineTuning = false;
        bool operator==(const ClosedHoverArea& o) const;
    };

    struct ClosedHit {
        bool inside = false;
        bool inWing = false;
        bool operator==(const ClosedHit&) const = default;
    };

    // What the model reaches outside itself. Anything left empty is taken from the
    // installed services.
    struct Collaborators {
        Scheduler* scheduler = nullptr;
        const PointerLocation* pointer = nullptr;
        GlobalInputMonitor* inputMonitor = nullptr;
        const ScreenProvider* screens = nullptr;
        HoverShield* hoverShield = nullptr;
        std::function<Qt::MouseButtons()> pressedButtons; // held anywhere on the desktop
        std::function<void()> hapticFeedback;             // the level-change haptic, when enabled
    };

    // `scheduler` and `pointer` are required; every other collaborator left unset is absent
    // (no monitor, no shield, no button held, no haptic).
    explicit NotchViewModel(Collaborators collaborators, QObject* parent = nullptr);
    ~NotchViewModel() override;

    static constexpr double kOpenHoverInterval = 1.0 / 60.0;
    static constexpr double kDeferredLeaveInterval = 0.1;
    // How long the glass must stay warm before the Nook is prepared.
    static double nookPrewarmDelay();

    // ---- drops ----
    const std::optional<QPointF>& droppingCoords() const { return droppingCoords_; }
    void setDroppingCoords(const std::optional<QPointF>& point);
    const QList<Pipeline>& availableActions() const { return availableActions_; }
    void setAvailableActions(const QList<Pipeline>& actions);
    const QMap<QString, QRectF>& targetsCoords() const { return targetsCoords_; }
    void setTargetsCoords(const QMap<QString, QRectF>& coords);

    // ---- press, hover, pan ----
    bool pressing() const { return pressing_; }
    void setPressing(bool pressing);
    bool hovering() const { return hovering_; }
    // Every write, also of an equal value: a write of false ends a press; a change to true
    // plays the haptic.
    void setHovering(bool hovering);
    bool cancelPan() const { return cancelPan_; }
    void setCancelPan(bool cancel);
    bool isPanning = false;
    const QMarginsF& panRawPadding() const { return panRawPadding_; }
    const QMarginsF& panPadding() const { return panPadding_; }
    const QMarginsF& horizontalPanPadding() const { return horizontalPanPadding_; }
    // The key of the drop target under the drag, the first in key order that holds it.
    const std::optional<QString>& hoveredDropAction() const { return hoveredDropAction_; }
    void setPanRawPadding(const QMarginsF& padding);
    int panGestureCounter() const { return panGestureCounter_; }
    void setPanGestureCounter(int counter);

    // ---- warm-up and close sequencing ----
    bool glassWarm() const { return glassWarm_; }
    void setGlassWarm(bool warm);
    bool nookPrewarmArmed() const { return nookPrewarmArmed_; }
    qint64 nookPrewarmToken() const { return nookPrewarmToken_; }
    bool hoverCollapsing() const { return hoverCollapsing_; }
    void setHoverCollapsing(bool collapsing);
    qint64 hoverCollapseToken() const { return hoverCollapseToken_; }
    bool nookClosing() const { return nookClosing_; }
    void setNookClosing(bool closing);
    qint64 nookCloseToken() const { return nookCloseToken_; }
    // Start a close and answer its token; only the holder of the current token clears the flag.
    qint64 beginHoverCollapse();
    qint64 beginNookClose();

    // ---- hover union ----
    bool pointerOverNotch() const { return pointerOverNotch_; }
    bool pointerOverBand() const { return pointerOverBand_; }
    bool hoverUnionActive() const { return hoverUnionActive_; }
    bool hoverReconcileScheduled() const { return hoverReconcileScheduled_; }
    // Told each change of the reconciled hover state.
    std::function<void(bool)> applyHover;
    // Records the given hover sources (none keeps one) and queues one reconcile.
    void updatePointer(std::optional<bool> overNotch, std::optional<bool> overBand);

    // ---- open area ----
    const std::optional<OpenHoverArea>& openHoverRect() const { return openHoverRect_; }
    void setOpenHoverRect(const std::optional<OpenHoverArea>& area);
    Q_INVOKABLE void setOpenHoverArea(const QRectF& rect, const QSizeF& notchSize, double topBarInset);
    Q_INVOKABLE void clearOpenHoverArea() { setOpenHoverRect(std::nullopt); }
    bool deferredLeaveWatching = false;
    bool hasOpenHoverPath() const { return openHoverPath_ != nullptr; }
    const OutlinePath* openHoverPath() const { return openHoverPath_.get(); }
    bool openHoverTimerRunning() const { return openHoverTracking_; }
    const std::optional<QPointF>& lastOpenHoverPoint() const { return lastOpenHoverPoint_; }
    bool openHoverContains(const OpenHoverArea& area, QPointF point) const;
    // One step of the watch that closes the open Nook once the pointer has left its area.
    void watchDeferredLeave();

    // ---- closed area ----
    const std::optional<ClosedHoverArea>& closedHoverRect() const { return closedHoverRect_; }
    void setClosedHoverRect(const std::optional<ClosedHoverArea>& area);
    // `beadPose`: a number, or null/undefined when the rectangle is the shape.
    Q_INVOKABLE void setClosedHoverArea(const QRectF& rect, const QVariant& beadPose, const QSizeF& notchSize,
                                        bool fineTuning);
    Q_INVOKABLE void clearClosedHoverArea() { setClosedHoverRect(std::nullopt); }
    const std::optional<double>& presentedPose() const { return presentedPose_; }
    Q_INVOKABLE void setPresentedPose(double pose);
    const std::optional<ClosedHoverArea>& liveClosedHoverRect() const { return liveClosedHoverRect_; }
    void refreshLiveClosedHoverArea();
    // Wing rectangles are in the area's local space with x from its centre line.
    std::optional<ClosedHit> closedHoverHit(const std::optional<QRectF>& wing = std::nullopt) const;

    // The panel's look at the pointer over the closed notch: an inside hit is the band hover
    // source, its wing answer goes to `setPointerOverLeftWing`, and while the pointer stays
    // inside, moves keep the look going. Ignored while a two-finger gesture runs.
    Q_INVOKABLE void evaluateClosedPointer();
    std::optional<QRectF> leftWingRect;
    std::function<void(bool)> setPointerOverLeftWing;

    // ---- click-through ----
    std::function<void(bool)> setMousePassthrough;
    bool mousePassthrough() const { return mousePassthrough_; }
    bool closedPassthroughAllowed() const { return closedPassthroughAllowed_; }
    // A change re-decides at once, sending the value even when it stays.
    Q_INVOKABLE void setClosedPassthroughAllowed(bool allowed);
    const std::optional<QRectF>& introHoverRect() const { return introHoverRect_; }
    // A new rectangle, or clearing it, re-decides at once; an equal one changes nothing.
    void setIntroHoverRect(const std::optional<QRectF>& rect);
    Q_INVOKABLE void setIntroHoverArea(const QVariant& rect);
    Q_INVOKABLE void updateMousePassthrough(bool force);
    // Once per model: outside presses, releases and (while watched) moves re-decide.
    Q_INVOKABLE void installPassthroughMonitors();
    bool passthroughMonitorsInstalled() const { return passthroughMonitorsInstalled_; }
    // Once at a time: until `keepWatching` answers false on a pointer move.
    void installClosedPointerMonitors(std::function<bool()> keepWatching);
    bool closedPointerMonitorsInstalled() const { return closedPointerMonitorsInstalled_; }
    void updateHoverShieldRegion();
    const QPolygonF& hitArea() const { return hitArea_; }

    // ---- scrub, swipes and pulls (stored here, driven by the gesture code) ----
    // Every change of this state is made in an animation, given by `animate`; the views
    // read `gestureAnimation` as each change is told to animate toward the new value.
    static constexpr Spring kScrubSpring = glassSpringAnimation;
    // Finger travel that covers the range from the floor to fully open.
    static constexpr double kScrubTravel = 300.0;
    static constexpr double kScrubRawBelowFloor = 0.25;
    static constexpr double kScrubRawMax = 1.35;
    static constexpr double kScrubFlickVelocity = 500.0;
    static constexpr double kScrubProjection = 0.13; // seconds a release is projected ahead
    static constexpr double kScrubLateralLimit = 270.0;
    static constexpr int kScrubPumpIdleFrames = 30;
    static constexpr double kWarpRelaxDelay = 0.06;
    static constexpr double kTabSwipeLimit = 480.0;
    static constexpr double kTabSwipeMark = 84.0;
    static constexpr double kIntroPullMin = -0.25;
    static constexpr double kIntroPullMax = 0.35;
    // How long a released scrub springs before it is finished: the longer of the two
    // springs the gesture code releases with.
    static double scrubSettleDelay();

    // Runs `changes` inside `animation` (none: they jump).
    void animate(std::optional<Spring> animation, const std::function<void()>& changes);
    const std::optional<Spring>& gestureAnimation() const { return animation_.latest(); }
    // The level-change haptic, unless haptics are off.
    void playHaptic()
    {
        if (c_.hapticFeedback)
            c_.hapticFeedback();
    }

    // Starts a scrub at `floor` (or fully open when it closes), or takes over one that
    // is still springing to where it was released.
    void beginScrub(bool closing, double floor);
    // Vertical finger travel in points; positive opens.
    void feedScrub(double delta);
    // Sideways finger travel in points, counting for more the more open the notch is.
    void feedScrubLateral(double delta, double expansion);
    // Whether a release at this vertical velocity (points per second) completes the move.
    bool scrubShouldCommit(double velocity) const;
    // Release toward `target`, in the caller's animation; finishes once it has settled.
    void endScrub(double target);
    void finishScrub();

    // Work queued here runs once per frame, all of it in one scrub-spring transaction.
    void enqueueScrubWork(std::function<void()> work);
    void flushScrubQueue();
    void scrubPumpTick();
    // Makes the pump of the panel's frames; none (or unset) when the panel has no frames,
    // and then queued work runs at once.
    std::function<std::unique_ptr<FramePump>(std::function<void()> tick)> makeScrubPump;

    QPointF warpPull() const;
    void feedWarp(double dx, double dy);
    void endWarp();

    // `direction`: the sign of travel that switches the page (+1 or -1).
    void feedTabSwipe(double delta, int direction);
    void endTabSwipe();
    void feedIntroPull(double delta);
    void endIntroPull();

    const std::optional<double>& scrubExpansion() const { return scrubExpansion_; }
    void setScrubExpansion(const std::optional<double>& expansion);
    bool isScrubActive() const { return isScrubActive_; }
    void setIsScrubActive(bool active);
    double scrubOvershoot() const { return scrubOvershoot_; }
    void setScrubOvershoot(double overshoot);
    double scrubLateral() const { return scrubLateral_; }
    void setScrubLateral(double lateral);
    bool scrubClosing() const { return scrubClosing_; }
    void setScrubClosing(bool closing);
    bool editPullArmed() const { return editPullArmed_; }
    void setEditPullArmed(bool armed);
    double scrubFloor = 0.0;
    double scrubRaw = 0.0;
    bool scrubPastThreshold = false;
    bool scrubCommitting = false;
    bool isScrubSettling() const { return isScrubSettling_; }
    void setIsScrubSettling(bool settling);
    qint64 scrubCommitToken = 0;
    double tabSwipe() const { return tabSwipe_; }
    void setTabSwipe(double offset);
    std::optional<TabSwipeAxis> tabSwipeAxis;
    bool tabSwipePast = false;
    bool inScrubBatch = false;
    std::vector<std::function<void()>> scrubQueue;
    std::unique_ptr<FramePump> scrubPump;
    int scrubPumpIdleTicks = 0;
    const BubbleWarp& scrubWarp() const { return scrubWarp_; }
    void setScrubWarp(const BubbleWarp& warp);
    QPointF scrubWarpPull() const { return scrubWarp_.pull; }
    bool scrubWarpPinned() const { return scrubWarp_.pinned; }
    double scrubWarpPinInset() const { return scrubWarp_.pinInset; }
    GlassScrubWarp warpMotion;
    bool warpActive = false;
    Scheduler::Handle warpIdleWork = Scheduler::kNoHandle;
    IntroPager* introPager() const { return introPager_; }
    double introPullRaw = 0.0;

    // ---- the panel as a whole ----
    NotchState notchState() const { return notchState_; }
    void setNotchState(NotchState state);
    // Moves into `disabled` on a screen without a notch while such screens are off, and out
    // of it when that no longer holds; the introduction and fine-tuning states stay.
    void updateDisabledState(const GeneralSettings& settings, bool screenLacksNotch);
    double scaleDown() const { return scaleDown_; }
    void setScaleDown(double scale);
    bool animatingBack() const { return animatingBack_; }
    void setAnimatingBack(bool animating);
    bool showIntro() const { return showIntro_; }
    void setShowIntro(bool show);

    // The panel window's own mouse events (moves, presses, releases, enter and leave) re-decide
    // as the outside monitors do. Install the model as an event filter on its panel window.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where the pointer is now (global logical coordinates).
    QPointF pointerLocation() const { return pointer(); }

    QVariant qmlDroppingCoords() const;
    QVariantList qmlAvailableActions() const;
    QVariantMap qmlTargetsCoords() const;
    QVariant qmlHoveredDropAction() const;
    void updatePanPadding();
    void updateHoveredDropAction();
    QVariant qmlScrubExpansion() const;
    QVariantMap qmlGestureAnimation() const;

Q_SIGNALS:
    void droppingCoordsChanged();
    void availableActionsChanged();
    void targetsCoordsChanged();
    void pressingChanged();
    void hoveringChanged();
    void cancelPanChanged();
    void panRawPaddingChanged();
    void panPaddingChanged();
    void horizontalPanPaddingChanged();
    void hoveredDropActionChanged();
    void panGestureCounterChanged();
    void glassWarmChanged();
    void nookPrewarmArmedChanged();
    void hoverCollapsingChanged();
    void nookClosingChanged();
    void scrubExpansionChanged();
    void isScrubActiveChanged();
    void scrubOvershootChanged();
    void scrubLateralChanged();
    void scrubClosingChanged();
    void editPullArmedChanged();
    void isScrubSettlingChanged();
    void tabSwipeChanged();
    void scrubWarpChanged();
    void gestureAnimationChanged();
    void notchStateChanged();
    void scaleDownChanged();
    void animatingBackChanged();
    void showIntroChanged();
    void hitAreaChanged();
    // The pointer moved over the panel window.
    void localPointerMoved();

private:
    template <class T, class Eq = std::equal_to<T>>
    bool store(T& field, const T& value, void (NotchViewModel::*changed)(), Eq eq = {});
    // A store of gesture state: the views see the animation it was made in.
    template <class T, class Eq = std::equal_to<T>>
    bool storeAnimated(T& field, const T& value, void (NotchViewModel::*changed)(), Eq eq = {});
    void noteAnimation();
    // Inside a batch the scrub spring is already on; elsewhere it is put on here.
    void inScrubSpring(const std::function<void()>& changes);
    void scrubHalfwayCheck(double shown);
    void setWarpPull(QPointF pull);

    QPointF pointer() const;
    bool buttonHeld() const;
    void reconcileHover();
    void startOpenHoverTimer();
    void armOpenHoverTick();
    void stopOpenHoverTimer();
    // False when the pointer rests where the last tick saw it.
    bool openHoverTick();
    void beginNookPrewarm();
    void setNookPrewarmArmed(bool armed);
    void schedulePassthroughUpdate();
    void closedPointerMoved();
    void removeClosedPointerMonitors();
    void watchMotion(bool on);
    void setMotionWatch(bool& watching, bool on);
    void wakeOpenHoverTick();
    void updateHitArea();

    Collaborators c_;

    std::optional<QPointF> droppingCoords_;
    QList<Pipeline> availableActions_;
    QMap<QString, QRectF> targetsCoords_;
    bool pressing_ = false;
    bool hovering_ = false;
    bool cancelPan_ = false;
    QMarginsF panRawPadding_;
    QMarginsF panPadding_;
    QMarginsF horizontalPanPadding_;
    std::optional<QString> hoveredDropAction_;
    int panGestureCounter_ = 0;
    bool glassWarm_ = false;
    bool nookPrewarmArmed_ = false;
    qint64 nookPrewarmToken_ = 0;
    bool hoverCollapsing_ = false;
    qint64 hoverCollapseToken_ = 0;
    bool nookClosing_ = false;
    qint64 nookCloseToken_ = 0;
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
    std::optional<ClosedHoverArea> closedHoverRect_;
    std::optional<double> presentedPose_;
    std::optional<ClosedHoverArea> liveClosedHoverRect_;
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

    std::optional<double> scrubExpansion_;
    bool isScrubActive_ = false;
    double scrubOvershoot_ = 0.0;
    double scrubLateral_ = 0.0;
    bool scrubClosing_ = false;
    bool editPullArmed_ = false;
    bool isScrubSettling_ = false;
    double tabSwipe_ = 0.0;
    BubbleWarp scrubWarp_;
    IntroPager* introPager_;
    AnimationTransaction<std::optional<Spring>> animation_;
    NotchState notchState_ = NotchState::standardContent;
    double scaleDown_ = 0.0;
    bool animatingBack_ = false;
    bool showIntro_ = false;
};

using NotchState = NotchViewModel::NotchState;

} // namespace tarvik
