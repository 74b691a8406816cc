#pragma once

#include "notch/interaction/notch_drop_state.h"
#include "notch/interaction/notch_gesture_state.h"
#include "notch/interaction/notch_hover_tracker.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QVariant>

#include <functional>
#include <optional>

namespace tarvik {

class IntroPager;
struct GeneralSettings;

// The pointer model of one panel, kept for the panel's whole life. It composes the hover
// and click-through tracker, the two-finger gesture state and the drop state, holds what
// the panel shows as a whole with its warm-up and close sequencing, and is what the views
// bind to: each property below reads one of its parts.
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

    using TabSwipeAxis = NotchGestureState::TabSwipeAxis;
    using OpenHoverArea = NotchHoverTracker::OpenHoverArea;
    using ClosedHoverArea = NotchHoverTracker::ClosedHoverArea;
    using ClosedHit = NotchHoverTracker::ClosedHit;

    // What the model reaches outside itself: the hover tracker's collaborators and the haptic.
    struct Collaborators : NotchHoverTracker::Collaborators {
        std::function<void()> hapticFeedback; // the level-change haptic, when enabled
    };

    // `scheduler` and `pointer` are required; every other collaborator left unset is absent
    // (no monitor, no shield, no button held, no haptic).
    explicit NotchViewModel(Collaborators collaborators, QObject* parent = nullptr);
    ~NotchViewModel() override;

    // How long the glass must stay warm before the Nook is prepared.
    static double nookPrewarmDelay();

    NotchHoverTracker& hover() { return hover_; }
    const NotchHoverTracker& hover() const { return hover_; }
    NotchGestureState& gestures() { return gestures_; }
    const NotchGestureState& gestures() const { return gestures_; }
    NotchDropState& drops() { return drops_; }
    const NotchDropState& drops() const { return drops_; }

    // The level-change haptic, unless haptics are off.
    void playHaptic()
    {
        if (hapticFeedback_)
            hapticFeedback_();
    }
    // Runs `changes` inside `animation` (none: they jump).
    void animate(std::optional<Spring> animation, const std::function<void()>& changes)
    {
        gestures_.animate(animation, changes);
    }
    const std::optional<Spring>& gestureAnimation() const { return gestures_.gestureAnimation(); }
    // Where the pointer is now (global logical coordinates).
    QPointF pointerLocation() const { return hover_.pointerLocation(); }

    // ---- press and hover ----
    bool pressing() const { return pressing_; }
    void setPressing(bool pressing);
    bool hovering() const { return hovering_; }
    // Every write, also of an equal value: a write of false ends a press; a change to true
    // plays the haptic.
    void setHovering(bool hovering);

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

    // ---- the panel as a whole ----
    NotchState notchState() const { return notchState_; }
    void setNotchState(NotchState state);
    // Moves into `disabled` on a screen without a notch while such screens are off, and out
    // of it when that no longer holds; the introduction and fine-tuning states stay.
    void updateDisabledState(const GeneralSettings& settings, bool screenLacksNotch);
    bool animatingBack() const { return animatingBack_; }
    void setAnimatingBack(bool animating);
    bool showIntro() const { return showIntro_; }
    void setShowIntro(bool show);
    IntroPager* introPager() const { return introPager_; }

    // ---- the parts' properties, as the views read them ----
    const std::optional<QPointF>& droppingCoords() const { return drops_.droppingCoords(); }
    const QMap<QString, QRectF>& targetsCoords() const { return drops_.targetsCoords(); }
    const std::optional<QString>& hoveredDropAction() const { return drops_.hoveredDropAction(); }
    bool cancelPan() const { return gestures_.cancelPan(); }
    void setCancelPan(bool cancel) { gestures_.setCancelPan(cancel); }
    const QMarginsF& panRawPadding() const { return gestures_.panRawPadding(); }
    void setPanRawPadding(const QMarginsF& padding) { gestures_.setPanRawPadding(padding); }
    const QMarginsF& panPadding() const { return gestures_.panPadding(); }
    const QMarginsF& horizontalPanPadding() const { return gestures_.horizontalPanPadding(); }
    int panGestureCounter() const { return gestures_.panGestureCounter(); }
    void setPanGestureCounter(int counter) { gestures_.setPanGestureCounter(counter); }
    double scaleDown() const { return gestures_.scaleDown(); }
    void setScaleDown(double scale) { gestures_.setScaleDown(scale); }
    const std::optional<double>& scrubExpansion() const { return gestures_.scrubExpansion(); }
    bool isScrubActive() const { return gestures_.isScrubActive(); }
    double scrubOvershoot() const { return gestures_.scrubOvershoot(); }
    double scrubLateral() const { return gestures_.scrubLateral(); }
    bool scrubClosing() const { return gestures_.scrubClosing(); }
    bool editPullArmed() const { return gestures_.editPullArmed(); }
    void setEditPullArmed(bool armed) { gestures_.setEditPullArmed(armed); }
    bool isScrubSettling() const { return gestures_.isScrubSettling(); }
    double tabSwipe() const { return gestures_.tabSwipe(); }
    const BubbleWarp& scrubWarp() const { return gestures_.scrubWarp(); }
    QPointF scrubWarpPull() const { return gestures_.scrubWarp().pull; }
    bool scrubWarpPinned() const { return gestures_.scrubWarp().pinned; }
    double scrubWarpPinInset() const { return gestures_.scrubWarp().pinInset; }
    const QPolygonF& hitArea() const { return hover_.hitArea(); }

    // The panel window's own mouse events (moves, presses, releases, enter and leave) re-decide
    // as the outside monitors do. Install the model as an event filter on its panel window.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QVariant qmlDroppingCoords() const;
    QVariantList qmlAvailableActions() const;
    QVariantMap qmlTargetsCoords() const;
    QVariant qmlHoveredDropAction() const;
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
    template <class T>
    bool store(T& field, const T& value, void (NotchViewModel::*changed)());
    void beginNookPrewarm();
    void setNookPrewarmArmed(bool armed);

    std::function<void()> hapticFeedback_;
    NotchGestureState gestures_;
    NotchHoverTracker hover_;
    NotchDropState drops_;

    bool pressing_ = false;
    bool hovering_ = false;
    bool glassWarm_ = false;
    bool nookPrewarmArmed_ = false;
    qint64 nookPrewarmToken_ = 0;
    bool hoverCollapsing_ = false;
    qint64 hoverCollapseToken_ = 0;
    bool nookClosing_ = false;
    qint64 nookCloseToken_ = 0;
    Scheduler& scheduler_;
    IntroPager* introPager_;
    NotchState notchState_ = NotchState::standardContent;
    bool animatingBack_ = false;
    bool showIntro_ = false;
};

using NotchState = NotchViewModel::NotchState;

} // namespace tarvik
