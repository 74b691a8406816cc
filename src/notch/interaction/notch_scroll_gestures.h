#pragma once

#include "notch/interaction/notch_mode.h"
#include "ui-kit/motion/spring.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <functional>

namespace tarvik {

class NotchViewModel;
struct GeneralSettings;
struct GestureControlSettings;

// Turns the two-finger gestures over one notch into changes of the notch: a vertical scrub
// that opens or closes it, a sideways swipe between the Nook and the Tray, a sideways follow
// of the glass, a sideways stretch of the closed notch that skips tracks, a push up that
// closes or hides it, a pull down that opens it, the introduction's swipes and the pull
// that enters widget editing. Fed by the drag callbacks of the panel's input item; the
// model's scrub, swipe and warp state is changed once per frame through its batch.
//
// The display's state, the panel's environment and its actions come in through `Panel`;
// every hook is read when a rule runs, so settings changes apply at once.
class NotchScrollGestures : public QObject {
    Q_OBJECT
public:
    using Mode = NotchMode;

    struct Panel {
        std::function<Mode()> mode;
        std::function<bool()> hidden;
        std::function<bool()> isEditing;       // the display edits its widgets
        std::function<bool()> indicatorShown;  // a volume or brightness level is shown
        std::function<bool()> quickPeeksShown;
        std::function<bool()> liveActivityShown;  // any live activity may be shown
        std::function<bool()> mediaActivityShown; // the media one among them
        // Unset: the records' defaults.
        std::function<GeneralSettings()> generalSettings;
        std::function<GestureControlSettings()> gestureControlSettings;
        std::function<bool()> reduceMotion; // unset: off
        // The level-change haptic, already skipped when haptics are off. Unset: the model's.
        std::function<void()> haptic;

        std::function<void(Mode)> openNotch;
        std::function<void(bool haptic, bool endHover)> closeNotch;
        std::function<void()> hideNotch;
        // Switches to the other open page in `animation`, settling the swap direction after.
        std::function<void(Mode to, Spring animation)> swapTab;
        // A page swipe locked on: a new swap token and the swap direction.
        std::function<void(double direction)> beginTabSwap;
        std::function<void()> clearTabSwapDirectionAfterSettle;
        std::function<void()> resetTabSwapDirection;
        // Locks the notch and starts widget editing, in `animation`.
        std::function<void(Spring animation)> beginWidgetEditing;
        // Ends the introduction's page swipe with the horizontal release velocity.
        std::function<void(Spring animation, double velocity)> endIntroSwipe;
    };

    static constexpr Spring kPlainSpring{0.5, 0.625};
    static constexpr Spring kResetSpring{0.5, 1.0};
    static constexpr Spring kReducedSpring{0.25, 1.0};

    static constexpr double kFastSwipe = 500.0;    // points per second
    static constexpr double kAxisLockTravel = 10.0;
    static constexpr double kAxisRatio = 1.5;
    static constexpr double kPageChangeTravel = 84.0;
    static constexpr double kPageFlickTravel = 24.0;
    static constexpr double kPageFlickVelocity = 650.0;
    static constexpr double kMediaStretch = 24.0;
    static constexpr double kMediaDownwardLimit = 7.0;
    static constexpr double kPullOpenStretch = 14.0;
    static constexpr double kWideStretch = 32.0;
    // How far past fully open a pull on the open Nook must stretch it to arm widget editing.
    static constexpr double kEditPullOvershoot = 0.3;

    NotchScrollGestures(NotchViewModel& model, Panel panel, QObject* parent = nullptr);
    ~NotchScrollGestures() override;

    // The smoothing weight of the newest delta in the drag callbacks, as the tracker has it.
    double smoothingFactor = 0.3;

    // The input item's drag callbacks; `velocity` is the tracker's smoothed velocity.
    void handleDragChanged(QSizeF translation, QPointF smoothedDelta, QSizeF velocity);
    void handleDragEnded(QSizeF translation, QPointF smoothedDelta, QSizeF velocity);

    // Whether the input item routes gestures begun over the content, when its owner allows it.
    bool capturesContentDrags(bool ownerAllows) const;
    // The expansion a scrub of the closed notch starts and rests at.
    double closedScrubFloor() const;
    bool scrubAllowed() const;
    bool tabSwipeAllowed() const;
    // The animation of a page change.
    Spring pageSpring() const;

private:
    struct Env;
    Env env() const;
    double closedScrubFloor(const Env& e) const;
    bool scrubAllowed(const Env& e) const;
    bool tabSwipeAllowed(const Env& e) const;
    Spring pageSpring(const Env& e) const;
    Mode mode() const;
    bool flag(const std::function<bool()>& hook) const { return hook && hook(); }
    void playHaptic();
    bool restarted(QSizeF translation, QPointF smoothedDelta) const;
    // Once per gesture: false when a decisive action has already fired.
    bool spend();

    bool tabSwipe(const Env& e, QSizeF t, QPointF s);
    void introDrag(const Env& e, QSizeF t, QPointF s);
    void queueScrubStep(const Env& e, QPointF s);
    void mediaPan(int step);
    void finishTabSwipe(const Env& e, double vx);
    void enterWidgetEditing();
    void endGesture(QSizeF velocity);

    QPointer<NotchViewModel> model_;
    Panel panel_;

    bool gestureOpen_ = false;
    bool spent_ = false;
    QSizeF lastTranslation_{0, 0};
    QPointF lastSmoothedDelta_;
};

} // namespace tarvik
