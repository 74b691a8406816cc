#pragma once

#include "notch/outline/glass_scrub_warp.h"
#include "notch/outline/bubble_warp.h"
#include "platform/scheduler.h"
#include "ui-kit/motion/animation_transaction.h"
#include "ui-kit/motion/springs.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvik {

class FramePump;

// What the two-finger gestures have done to one notch: the scrub that opens or closes it,
// the page swipe, the glass warp, the introduction's pull, the closed notch's stretch and
// the push-up shrink. The gesture code tells it what the fingers did; the views read the
// result and the animation each change was made in.
class NotchGestureState : public QObject {
    Q_OBJECT
public:
    enum class TabSwipeAxis { horizontal, vertical };
    Q_ENUM(TabSwipeAxis)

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

    // `haptic` plays the level-change haptic (may be empty).
    NotchGestureState(Scheduler& scheduler, std::function<void()> haptic, QObject* parent = nullptr);
    ~NotchGestureState() override;

    // Runs `changes` inside `animation` (none: they jump).
    void animate(std::optional<Spring> animation, const std::function<void()>& changes);
    const std::optional<Spring>& gestureAnimation() const { return animation_.latest(); }

    // ---- pan ----
    // A two-finger gesture is running over the panel.
    bool isPanning() const { return isPanning_; }
    void beginPan() { isPanning_ = true; }
    void endPan() { isPanning_ = false; }
    bool cancelPan() const { return cancelPan_; }
    void setCancelPan(bool cancel);
    const QMarginsF& panRawPadding() const { return panRawPadding_; }
    void setPanRawPadding(const QMarginsF& padding);
    // Derived from the raw pulls; each notifies only when it changes.
    const QMarginsF& panPadding() const { return panPadding_; }
    const QMarginsF& horizontalPanPadding() const { return horizontalPanPadding_; }
    int panGestureCounter() const { return panGestureCounter_; }
    void setPanGestureCounter(int counter);
    double scaleDown() const { return scaleDown_; }
    void setScaleDown(double scale);

    // ---- scrub ----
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

    const std::optional<double>& scrubExpansion() const { return scrubExpansion_; }
    bool isScrubActive() const { return isScrubActive_; }
    double scrubOvershoot() const { return scrubOvershoot_; }
    double scrubLateral() const { return scrubLateral_; }
    bool scrubClosing() const { return scrubClosing_; }
    bool isScrubSettling() const { return isScrubSettling_; }
    double scrubFloor() const { return scrubFloor_; }
    double scrubRaw() const { return scrubRaw_; }
    // A released scrub springs to where it was released.
    bool scrubCommitting() const { return scrubCommitting_; }
    qint64 scrubCommitToken() const { return scrubCommitToken_; }
    bool editPullArmed() const { return editPullArmed_; }
    void setEditPullArmed(bool armed);

    // ---- the per-frame batch ----
    // Work queued here runs once per frame, all of it in one scrub-spring transaction.
    void enqueueScrubWork(std::function<void()> work);
    void flushScrubQueue();
    void scrubPumpTick();
    // Makes the pump of the panel's frames; none (or unset) when the panel has no frames,
    // and then queued work runs at once.
    using PumpFactory = std::function<std::unique_ptr<FramePump>(std::function<void()> tick)>;
    void setPumpFactory(PumpFactory factory) { makeScrubPump_ = std::move(factory); }
    bool hasQueuedWork() const { return !scrubQueue_.empty(); }
    bool inScrubBatch() const { return inScrubBatch_; }
    bool hasScrubPump() const { return scrubPump_ != nullptr; }
    int scrubPumpIdleTicks() const { return scrubPumpIdleTicks_; }

    // ---- warp ----
    QPointF warpPull() const;
    void feedWarp(double dx, double dy);
    void endWarp();
    bool warpActive() const { return warpActive_; }
    const GlassScrubWarp& warpMotion() const { return warpMotion_; }
    // Puts the motion term where a relaxed or measured warp left it.
    void setWarpMotion(QPointF motion) { warpMotion_.motion = motion; }
    const BubbleWarp& scrubWarp() const { return scrubWarp_; }

    // ---- page swipe ----
    // `direction`: the sign of travel that switches the page (+1 or -1).
    void feedTabSwipe(double delta, int direction);
    void endTabSwipe();
    double tabSwipe() const { return tabSwipe_; }
    const std::optional<TabSwipeAxis>& tabSwipeAxis() const { return tabSwipeAxis_; }
    void lockTabSwipeAxis(TabSwipeAxis axis) { tabSwipeAxis_ = axis; }
    void unlockTabSwipeAxis() { tabSwipeAxis_.reset(); }
    bool tabSwipePast() const { return tabSwipePast_; }

    // ---- direct stores, for what the views and the panel set outright ----
    // Each notifies only on change, in the current animation.
    void setScrubExpansion(const std::optional<double>& expansion);
    void setIsScrubActive(bool active);
    void setScrubOvershoot(double overshoot);
    void setScrubLateral(double lateral);
    void setTabSwipe(double offset);
    void setScrubWarp(const BubbleWarp& warp);

    // ---- introduction pull ----
    void feedIntroPull(double delta);
    void endIntroPull();
    double introPullRaw() const { return introPullRaw_; }

Q_SIGNALS:
    void cancelPanChanged();
    void panRawPaddingChanged();
    void panPaddingChanged();
    void horizontalPanPaddingChanged();
    void panGestureCounterChanged();
    void scaleDownChanged();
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

private:
    template <class T, class Eq = std::equal_to<T>>
    bool store(T& field, const T& value, void (NotchGestureState::*changed)(), Eq eq = {});
    // A store of gesture state: the views see the animation it was made in.
    template <class T, class Eq = std::equal_to<T>>
    bool storeAnimated(T& field, const T& value, void (NotchGestureState::*changed)(), Eq eq = {});
    void noteAnimation();
    // Inside a batch the scrub spring is already on; elsewhere it is put on here.
    void inScrubSpring(const std::function<void()>& changes);
    void scrubHalfwayCheck(double shown);
    void updatePanPadding();
    void playHaptic();
    void setScrubClosing(bool closing);
    void setIsScrubSettling(bool settling);

    void setWarpPull(QPointF pull);

    Scheduler& scheduler_;
    std::function<void()> haptic_;
    AnimationTransaction<std::optional<Spring>> animation_;

    bool isPanning_ = false;
    bool cancelPan_ = false;
    QMarginsF panRawPadding_;
    QMarginsF panPadding_;
    QMarginsF horizontalPanPadding_;
    int panGestureCounter_ = 0;
    double scaleDown_ = 0.0;

    std::optional<double> scrubExpansion_;
    bool isScrubActive_ = false;
    double scrubOvershoot_ = 0.0;
    double scrubLateral_ = 0.0;
    bool scrubClosing_ = false;
    bool editPullArmed_ = false;
    bool isScrubSettling_ = false;
    double scrubFloor_ = 0.0;
    double scrubRaw_ = 0.0;
    bool scrubPastThreshold_ = false;
    bool scrubCommitting_ = false;
    qint64 scrubCommitToken_ = 0;

    bool inScrubBatch_ = false;
    std::vector<std::function<void()>> scrubQueue_;
    std::unique_ptr<FramePump> scrubPump_;
    PumpFactory makeScrubPump_;
    int scrubPumpIdleTicks_ = 0;

    BubbleWarp scrubWarp_;
    GlassScrubWarp warpMotion_;
    bool warpActive_ = false;
    Scheduler::Handle warpIdleWork_ = Scheduler::kNoHandle;

    double tabSwipe_ = 0.0;
    std::optional<TabSwipeAxis> tabSwipeAxis_;
    bool tabSwipePast_ = false;

    double introPullRaw_ = 0.0;
};

} // namespace tarvik
