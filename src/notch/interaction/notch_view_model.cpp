/*
 * Gives the views a single object to bind to: signals of the drop, gesture and hover parts are
 * connected straight to signals of this object, while its own flags are written through store,
 * which signals only a real change. Two kinds of sequencing rest on counters. The Nook prewarm
 * runs after a delay and checks its token before acting, and each close hands its token to the
 * caller. Window events enter through eventFilter and go to the hover tracker first. The functions
 * at the end turn optionals, lists and structs into variants that QML can read.
 */
#include "notch_view_model.h"

#include "notch/interaction/intro_pager.h"
#include "settings-model/general_settings.h"
#include "ui-kit/motion/springs.h"

#include <QEvent>

#include <utility>

namespace tarvik {

// The scheduler pointer is dereferenced here, so it must not be null. Members are built in the
// order of their declaration, not of this list: gestures_ has to stay declared before hover_,
// because the callback given to hover_ reads gestures_.
NotchViewModel::NotchViewModel(Collaborators c, QObject* parent)
    : QObject(parent),
      hapticFeedback_(c.hapticFeedback),
      gestures_(*c.scheduler, c.hapticFeedback),
      hover_(c, [this] { return gestures_.isPanning(); }),
      scheduler_(*c.scheduler),
      introPager_(new IntroPager(c.scheduler, c.hapticFeedback, this))
{
    connect(&drops_, &NotchDropState::droppingCoordsChanged, this, &NotchViewModel::droppingCoordsChanged);
    connect(&drops_, &NotchDropState::availableActionsChanged, this, &NotchViewModel::availableActionsChanged);
    connect(&drops_, &NotchDropState::targetsCoordsChanged, this, &NotchViewModel::targetsCoordsChanged);
    connect(&drops_, &NotchDropState::hoveredDropActionChanged, this, &NotchViewModel::hoveredDropActionChanged);

    // Connects signal to signal, so a change in the gesture state reaches the views without a slot
    // between. A new gesture property needs its own relay line, or its bindings never update.
    const auto relay = [this](void (NotchGestureState::*from)(), void (NotchViewModel::*to)()) {
        connect(&gestures_, from, this, to);
    };
    relay(&NotchGestureState::gestureAnimationChanged, &NotchViewModel::gestureAnimationChanged);
    relay(&NotchGestureState::cancelPanChanged, &NotchViewModel::cancelPanChanged);
    relay(&NotchGestureState::panRawPaddingChanged, &NotchViewModel::panRawPaddingChanged);
    relay(&NotchGestureState::panPaddingChanged, &NotchViewModel::panPaddingChanged);
    relay(&NotchGestureState::horizontalPanPaddingChanged, &NotchViewModel::horizontalPanPaddingChanged);
    relay(&NotchGestureState::panGestureCounterChanged, &NotchViewModel::panGestureCounterChanged);
    relay(&NotchGestureState::scaleDownChanged, &NotchViewModel::scaleDownChanged);
    relay(&NotchGestureState::scrubExpansionChanged, &NotchViewModel::scrubExpansionChanged);
    relay(&NotchGestureState::isScrubActiveChanged, &NotchViewModel::isScrubActiveChanged);
    relay(&NotchGestureState::scrubOvershootChanged, &NotchViewModel::scrubOvershootChanged);
    relay(&NotchGestureState::scrubLateralChanged, &NotchViewModel::scrubLateralChanged);
    relay(&NotchGestureState::scrubClosingChanged, &NotchViewModel::scrubClosingChanged);
    relay(&NotchGestureState::editPullArmedChanged, &NotchViewModel::editPullArmedChanged);
    relay(&NotchGestureState::isScrubSettlingChanged, &NotchViewModel::isScrubSettlingChanged);
    relay(&NotchGestureState::tabSwipeChanged, &NotchViewModel::tabSwipeChanged);
    relay(&NotchGestureState::scrubWarpChanged, &NotchViewModel::scrubWarpChanged);

    connect(&hover_, &NotchHoverTracker::hitAreaChanged, this, &NotchViewModel::hitAreaChanged);
}

NotchViewModel::~NotchViewModel() = default;

double NotchViewModel::nookPrewarmDelay()
{
    // Tied to the spring's settling time, so tuning bouncySpring also moves the prewarm.
    return bouncySpring.settlingDuration();
}

// The field is written before the signal goes out, so a slot that reads the property back gets the
// new value. The result tells callers whether anything changed, which lets them skip follow-up
// work on a repeated write.
template <class T>
bool NotchViewModel::store(T& field, const T& value, void (NotchViewModel::*changed)())
{
    const bool same = field == value;
    field = value;
    if (same)
        return false;
    Q_EMIT(this->*changed)();
    return true;
}

// ---- press and hover ----------------------------------------------------------------------

void NotchViewModel::setPressing(bool pressing)
{
    store(pressing_, pressing, &NotchViewModel::pressingChanged);
}

void NotchViewModel::setHovering(bool hovering)
{
    // Tested before the store below, while hovering_ still holds the old value; after it the
    // change could no longer be seen.
    if (!hovering_ && hovering)
        playHaptic();
    // A press that left the notch ends with the hover, even when the hover had already ended.
    if (!hovering)
        setPressing(false);
    // A hovered closed notch keeps its whole hover area.
    if (store(hovering_, hovering, &NotchViewModel::hoveringChanged))
        hover_.setNotchHovered(hovering);
}

// ---- warm-up and close sequencing ----------------------------------------------------------

void NotchViewModel::setGlassWarm(bool warm)
{
    // Writing true again while already warm does not restart the delay.
    if (store(glassWarm_, warm, &NotchViewModel::glassWarmChanged))
        beginNookPrewarm();
}

void NotchViewModel::beginNookPrewarm()
{
    // Raised on cooling too, which outdates a callback still waiting. Warm, cool, warm gives
    // tokens 1, 2, 3: the callback holding 1 finds 3 and does nothing, and only the one holding 3
    // arms.
    const qint64 token = ++nookPrewarmToken_;
    if (!glassWarm_) {
        setNookPrewarmArmed(false);
        return;
    }
    scheduler_.after(nookPrewarmDelay(), this, [this, token] {
        if (nookPrewarmToken_ == token && glassWarm_ && !nookPrewarmArmed_)
            setNookPrewarmArmed(true);
    });
}

void NotchViewModel::setNookPrewarmArmed(bool armed)
{
    store(nookPrewarmArmed_, armed, &NotchViewModel::nookPrewarmArmedChanged);
}

void NotchViewModel::setHoverCollapsing(bool collapsing)
{
    store(hoverCollapsing_, collapsing, &NotchViewModel::hoverCollapsingChanged);
}

void NotchViewModel::setNookClosing(bool closing)
{
    store(nookClosing_, closing, &NotchViewModel::nookClosingChanged);
}

// The token goes up before the flag is set, so slots of the change signal already see the new one.
// A second collapse during the first emits nothing, as the flag is already true, but it outdates
// the first token. setHoverCollapsing does not check tokens; the caller compares its own with
// hoverCollapseToken before clearing.
qint64 NotchViewModel::beginHoverCollapse()
{
    ++hoverCollapseToken_;
    setHoverCollapsing(true);
    return hoverCollapseToken_;
}

// Works like beginHoverCollapse but with a separate counter, so neither kind of close outdates the
// other.
qint64 NotchViewModel::beginNookClose()
{
    ++nookCloseToken_;
    setNookClosing(true);
    return nookCloseToken_;
}

// ---- the panel as a whole -----------------------------------------------------------------

void NotchViewModel::setNotchState(NotchState state)
{
    store(notchState_, state, &NotchViewModel::notchStateChanged);
}

void NotchViewModel::updateDisabledState(const GeneralSettings& settings, bool screenLacksNotch)
{
    // Leaving disabled leads to standardContent, because the state held before it is not
    // remembered.
    if (screenLacksNotch && !settings.enableOnNonNotchScreens)
        setNotchState(NotchState::disabled);
    else if (notchState_ == NotchState::disabled)
        setNotchState(NotchState::standardContent);
}

void NotchViewModel::setAnimatingBack(bool animating)
{
    store(animatingBack_, animating, &NotchViewModel::animatingBackChanged);
}

void NotchViewModel::setShowIntro(bool show)
{
    store(showIntro_, show, &NotchViewModel::showIntroChanged);
}

// Observes without consuming: the base implementation returns false, so the window still receives
// the event. The tracker handles a move before localPointerMoved is emitted.
bool NotchViewModel::eventFilter(QObject* watched, QEvent* event)
{
    hover_.handleWindowEvent(event->type());
    if (event->type() == QEvent::MouseMove)
        Q_EMIT localPointerMoved();
    return QObject::eventFilter(watched, event);
}

// ---- QML faces ----------------------------------------------------------------------------

QVariant NotchViewModel::qmlDroppingCoords() const
{
    // No value becomes an invalid variant, which QML sees as undefined.
    return droppingCoords() ? QVariant(*droppingCoords()) : QVariant();
}

QVariantList NotchViewModel::qmlAvailableActions() const
{
    // Only the fields a view draws are copied; the action is a std::function and stays on the C++
    // side.
    QVariantList list;
    for (const Pipeline& p : drops_.availableActions())
        list.append(QVariantMap{{QStringLiteral("id"), p.id},
                                {QStringLiteral("label"), p.label},
                                {QStringLiteral("icon"), p.icon}});
    return list;
}

QVariantMap NotchViewModel::qmlTargetsCoords() const
{
    QVariantMap map;
    for (auto it = targetsCoords().cbegin(); it != targetsCoords().cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariant NotchViewModel::qmlHoveredDropAction() const
{
    return hoveredDropAction() ? QVariant(*hoveredDropAction()) : QVariant();
}

QVariant NotchViewModel::qmlScrubExpansion() const
{
    // An expansion of 0 is still a valid number, so views can tell it from having no value.
    return scrubExpansion() ? QVariant(*scrubExpansion()) : QVariant();
}

QVariantMap NotchViewModel::qmlGestureAnimation() const
{
    // Without an animation the default spring fills the numbers, so all three keys exist; read
    // animated before using them.
    const Spring spring = gestureAnimation().value_or(Spring{});
    return {{QStringLiteral("animated"), gestureAnimation().has_value()},
            {QStringLiteral("response"), spring.response},
            {QStringLiteral("dampingFraction"), spring.dampingFraction}};
}

} // namespace tarvik
