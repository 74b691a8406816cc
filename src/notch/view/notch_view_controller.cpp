/*
 * Gathers the state of the panel, its pointer model and its settings into one value, derives the
 * metrics and composition from it, and presents the result through one animator. Almost every
 * change ends in recompute(), which is given the spring the change should move with, or none to
 * take effect at once. Getters on the view side read the animator's current values and bound them,
 * since a spring can pass its target. Sizes measured by the views come back through the report
 * methods and enter the next recompute(). The outline, cover flight, warp source and lock badge
 * are helpers fed from here.
 */
#include "notch/view/notch_view_controller.h"

#include "ui-kit/frame_pump.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/outline/glass_morph.h"
#include "notch/outline/outline_shapes.h"
#include "notch/view/bubble_warp_source.h"
#include "notch/view/notch_animations.h"
#include "notch/view/notch_reveal.h"
#include "notch/view/lock_badge.h"
#include "notch/view/notch_shape_modifier.h"
#include "notch/view/notch_shape_presenter.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "nook/widget_edit_session.h"
#include "platform/scheduler.h"
#include "settings-model/general_settings.h"
#include "ui-kit/motion/pan_padding.h"
#include "ui-kit/motion/springs.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// An animation marked as not animated becomes an empty optional, which the animator takes as a
// jump.
std::optional<Spring> springOf(const AnimationSpec& animation)
{
    return animation.animated ? std::optional<Spring>(animation.spring) : std::nullopt;
}

// std::clamp hands NaN straight back, so it is caught first and becomes 0.
double clamp01(double v)
{
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

} // namespace

NotchViewController::NotchViewController(NotchViewModel& model, TarvikState& state, PanelEnvironment& env,
                                         Collaborators c, QObject* parent)
    : QObject(parent), model_(&model), state_(&state), env_(&env), c_(std::move(c)), hoverReport_(model, state)
{
    PanelAnimator::MakePump makePump = c_.makePump;
    if (!makePump) {
        // view_ is read when a pump is asked for, not here, because the view is set after
        // construction.
        makePump = [this](FramePump::Tick tick) -> std::unique_ptr<FramePump> {
            return WindowFramePump::create(view_ ? view_->window() : nullptr, std::move(tick));
        };
    }
    // Comes before the warp source and the outline presenter, which both take the animator.
    animator_ = std::make_unique<PanelAnimator>(*c_.scheduler, std::move(makePump));
    for (auto& id : channels_)
        id = animator_->add(0);
    warpSource_ = new BubbleWarpSource(animator_.get(), this);
    warpSource_->attach(&model, &state);
    // The flight's callback reaches the state and the model through weak pointers, since this
    // controller owns neither. If one is gone, its part of the answer keeps the defaults.
    const QPointer<TarvikState> weakState(&state);
    const QPointer<NotchViewModel> weakModel(&model);
    coverFlight_ = new CoverFlight(
        *c_.scheduler,
        [weakState, weakModel] {
            CoverFlight::PanelNow now;
            if (weakState) {
                now.mode = weakState->mode();
                now.quickPeekList = weakState->_quickPeek().has_value();
            }
            now.scrubbing = weakModel && weakModel->scrubExpansion().has_value();
            now.hovering = weakModel && (weakModel->hovering() || weakModel->glassWarm());
            return now;
        },
        this);
    connect(animator_.get(), &PanelAnimator::advanced, this, &NotchViewController::presentedChanged);
    // The drawn outline tells the pointer model the pose it shows.
    shape_ = new NotchShapePresenter(*animator_, this);
    // Gives the first mode change a mode to compare with.
    lastMode_ = state.mode();
    makeBadge();
    for (auto signal : {&CoverFlight::closedChanged, &CoverFlight::openChanged, &CoverFlight::openLiveChanged,
                        &CoverFlight::closedLiveChanged})
        connect(coverFlight_, signal, this, [this] { recompute(); });
    connectInputs();
    // Runs last because it uses the warp source, the cover flight and the outline presenter. As
    // the first pass it also places everything without animation.
    recompute();
}

NotchViewController::~NotchViewController() = default;

void NotchViewController::connectInputs()
{
    NotchViewModel* m = model_;
    TarvikState* s = state_;
    // The spring is looked up when the signal arrives, so a change moves with the gesture that
    // caused it. The state's changes get theirs in the same way from lastAnimation().
    const auto fromModel = [this] { recompute(model_ ? model_->gestureAnimation() : std::nullopt); };
    const auto fromState = [this] { recompute(state_ ? springOf(state_->lastAnimation()) : std::nullopt); };
    for (auto signal : {&NotchViewModel::pressingChanged, &NotchViewModel::hoveringChanged,
                        &NotchViewModel::panRawPaddingChanged, &NotchViewModel::nookPrewarmArmedChanged,
                        &NotchViewModel::hoverCollapsingChanged, &NotchViewModel::nookClosingChanged,
                        &NotchViewModel::scrubExpansionChanged, &NotchViewModel::isScrubActiveChanged,
                        &NotchViewModel::scrubOvershootChanged, &NotchViewModel::scrubLateralChanged,
                        &NotchViewModel::editPullArmedChanged, &NotchViewModel::isScrubSettlingChanged,
                        &NotchViewModel::tabSwipeChanged, &NotchViewModel::notchStateChanged,
                        &NotchViewModel::scaleDownChanged, &NotchViewModel::animatingBackChanged,
                        &NotchViewModel::showIntroChanged, &NotchViewModel::glassWarmChanged,
                        &NotchViewModel::scrubWarpChanged})
        connect(m, signal, this, fromModel);
    // Arming the pull changes no composition: the hint has a signal of its own.
    connect(m, &NotchViewModel::editPullArmedChanged, this, &NotchViewController::editPullHintChanged);
    for (auto signal : {&TarvikState::modeChanged, &TarvikState::indicatorChanged, &TarvikState::_quickPeekChanged,
                        &TarvikState::isEditingChanged, &TarvikState::editSessionChanged,
                        &TarvikState::tabSwapDirChanged, &TarvikState::pointerOverLeftWingChanged,
                        &TarvikState::hiddenChanged})
        connect(s, signal, this, fromState);
    // The open notch holds the edited row: its held order, and a tile hovering over it.
    connect(s, &TarvikState::editSessionChanged, this, [this, fromState] {
        // Each new session needs its own connections; those of an old one end when Qt destroys it.
        // An empty session means editing is over and there is nothing to follow.
        WidgetEditSession* session = state_ ? state_->editSession() : nullptr;
        if (!session)
            return;
        for (auto signal : {&WidgetEditSession::heldLayoutChanged, &WidgetEditSession::draggedChanged,
                            &WidgetEditSession::proposedNookIndexChanged})
            connect(session, signal, this, fromState);
    });
    connect(s, &TarvikState::modeChanged, this, [this] {
        if (!state_)
            return;
        // The epoch depends on the step from the old mode to the new, so lastMode_ is replaced
        // only afterwards.
        shape_->setMaskEpoch(maskEpochAfter(shape_->maskEpoch(), lastMode_, state_->mode()));
        lastMode_ = state_->mode();
    });
    connect(s, &TarvikState::earlyFileDragBeginCountChanged, this, [this] {
        if (state_ && earlyDragBeginEnters(state_->mode()) && c_.earlyDragEntered)
            c_.earlyDragEntered();
    });
    connect(s, &TarvikState::earlyFileDragEndCountChanged, this, [this] {
        if (!state_)
            return;
        // Without a callback the tray counts as empty. An empty result means this mode has nothing
        // to finish; otherwise its value is passed on.
        const auto close = earlyDragEndFinishes(state_->mode(), !c_.trayEmpty || c_.trayEmpty());
        if (close && c_.earlyDragFinished)
            c_.earlyDragFinished(*close);
    });
    PanelEnvironment* e = env_;
    for (auto signal : {&PanelEnvironment::generalSettingsChanged, &PanelEnvironment::traySettingsChanged,
                        &PanelEnvironment::notchSizeChanged, &PanelEnvironment::screenSizeChanged,
                        &PanelEnvironment::glassSpotlightSettingsChanged})
        connect(e, signal, this, [this] { recompute(); });
    // The flags tell notchAnimation() what changed: the third stands for the Nook's settings, the
    // fourth for the widgets'. The look is taken from the last inputs, those on screen before this
    // change.
    connect(e, &PanelEnvironment::nookSettingsChanged, this,
            [this] { recompute(notchAnimation({false, false, true, false}, inputs_.glass())); });
    connect(e, &PanelEnvironment::widgetSettingsChanged, this,
            [this] { recompute(notchAnimation({false, false, false, true}, inputs_.glass())); });
}

void NotchViewController::makeBadge()
{
    LockBadge::Actions actions;
    actions.resignFirstResponder = [this] {
        if (env_)
            env_->resignFirstResponder();
    };
    actions.toggleLock = [this] {
        if (state_)
            state_->setLocked(!state_->locked());
    };
    badge_ = new LockBadge(*c_.scheduler, std::move(actions), this);
    // Pushes all three values whichever signal came, so the badge cannot miss one. It runs once
    // before the connections so that the badge starts out right.
    const auto follow = [this] {
        if (state_)
            badge_->setLocked(state_->locked());
        if (env_) {
            badge_->setTyping(env_->isEditingText());
            badge_->setGlass(env_->generalSettings().transluscent);
        }
    };
    follow();
    // With the badge as context, Qt drops these connections when the badge is destroyed.
    connect(state_, &TarvikState::lockedChanged, badge_, follow);
    connect(env_, &PanelEnvironment::isEditingTextChanged, badge_, follow);
    connect(env_, &PanelEnvironment::generalSettingsChanged, badge_, follow);
}

// Live activities are read through plain callbacks that announce nothing, so their owner has to
// call this for a change to show.
void NotchViewController::liveActivitiesChanged()
{
    recompute(notchAnimation({false, true, false, false}, inputs_.glass()));
}

void NotchViewController::setView(QQuickItem* view)
{
    if (view_ == view)
        return;
    view_ = view;
    Q_EMIT viewChanged();
}

NotchViewInputs NotchViewController::gather() const
{
    NotchViewInputs in;
    // If a source is gone the default inputs are returned, so recompute() still runs on a complete
    // value.
    if (!model_ || !state_ || !env_)
        return in;
    const PanelEnvironment& env = *env_;
    in.rawNotchSize = env.notchSize();
    in.screenSize = env.screenSize();
    in.screenFrame = c_.screenFrame;
    // Without callbacks the panel is taken to be on the main screen, not full screen and with
    // motion allowed.
    in.isMainScreen = c_.isMainScreen ? c_.isMainScreen() : true;
    in.isFullScreen = c_.isFullScreen && c_.isFullScreen();
    in.reduceMotion = c_.reduceMotion && c_.reduceMotion();
    in.general = env.generalSettings();
    const NookSettings& nook = env.nookSettings();
    in.nookEnabled = nook.enabled;
    in.nookRows = nook.size.height.value;
    in.widgetsPadding = nook.widgetsPadding;
    // Summed here rather than read from the notch content's entry: this panel's environment
    // is its parent and never holds that entry.
    // The row shows each kind once, however the stored list was edited.
    in.enabledWidgetCells = env.widgetSizes().totalWidth(nook::firstOfEach(nook.enabledWidgets));
    // Left unset when the media widget is not enabled; other code tests for its presence to decide
    // whether there is a player.
    const auto media = std::find(nook.enabledWidgets.begin(), nook.enabledWidgets.end(), NookWidget::media);
    if (media != nook.enabledWidgets.end())
        in.mediaWidgetIndex = int(media - nook.enabledWidgets.begin());
    const NookGrid::Size tray = env.traySettings().size;
    // The tray is at least as wide as the widget row: a tray of 4 columns beside 6 cells of
    // widgets gets 6.
    in.trayColumns = std::max(tray.width.value, in.enabledWidgetCells);
    in.trayRows = 2;

    const TarvikState& s = *state_;
    in.mode = s.mode();
    in.indicatorShown = s.indicator().has_value();
    if (s._quickPeek()) {
        in.quickPeekCount = int(s._quickPeek()->size());
        in.quickPeekTopLeading = !s._quickPeek()->isEmpty() && s._quickPeek()->first().anchor == QPointF(0, 0);
    }
    in.isEditing = s.isEditing();
    in.hasEditSession = s.editSession() != nullptr;
    if (const WidgetEditSession* session = s.editSession()) {
        // While a row is being edited its held order is measured apart from the stored list, whose
        // width stays in enabledWidgetCells.
        if (session->heldLayout())
            in.heldLayoutCells = env.widgetSizes().totalWidth(*session->heldLayout());
        const auto& dragged = session->dragged();
        // Counts only for a tile from outside the Nook that has a place proposed in the row.
        // Whether its kind is already listed goes along, because the row shows a kind once.
        if (dragged && !dragged->fromNook && session->proposedNookIndex()) {
            const bool listed = std::find(nook.enabledWidgets.begin(), nook.enabledWidgets.end(), dragged->widget)
                             != nook.enabledWidgets.end();
            in.catalogDrag = NotchViewInputs::CatalogDrag{dragged->sizePoints.width(), listed};
        }
    }
    in.tabSwapDir = s.tabSwapDir();
    in.pointerOverLeftWing = s.pointerOverLeftWing();
    in.anyLiveActivity = c_.anyLiveActivity && c_.anyLiveActivity();
    in.mediaActivityActive = c_.mediaActivityActive && c_.mediaActivityActive();

    const NotchViewModel& m = *model_;
    in.notchState = m.notchState();
    in.hovering = m.hovering();
    in.pressing = m.pressing();
    in.hoverCollapsing = m.hoverCollapsing();
    in.animatingBack = m.animatingBack();
    in.nookPrewarmArmed = m.nookPrewarmArmed();
    in.nookClosing = m.nookClosing();
    in.isScrubActive = m.isScrubActive();
    in.isScrubSettling = m.isScrubSettling();
    in.scrubCommitting = m.gestures().scrubCommitting();
    in.scrubExpansion = m.scrubExpansion();
    in.scrubFloor = m.gestures().scrubFloor();
    in.scrubOvershoot = m.scrubOvershoot();
    in.scrubLateral = m.scrubLateral();
    in.scaleDown = m.scaleDown();
    in.tabSwipe = m.tabSwipe();
    in.panPadding = panPadding(m.panRawPadding());
    in.showIntro = m.showIntro();
    in.glassWarm = m.glassWarm();
    in.scrubWarp = m.scrubWarp();
    return in.sanitized();
}

// The order matters throughout. Changes are found before the old values are overwritten, the hero
// is worked out after them since it reads the stored inputs and metrics, and signals go out when
// every field is in place, so a handler never sees half of an update.
void NotchViewController::recompute(const std::optional<Spring>& animation)
{
    const NotchViewInputs next = gather();
    const NotchMetrics metrics = computeMetrics(next);
    const Composition composition = compose(next, metrics);
    const std::optional<ClosedGlassBead> bead = closedGlassBead(next, metrics);

    std::optional<Spring> spring = animation;
    // The panel animates a change of its switch and of its handle with springs of its own.
    const bool disabled = disableTarvik(next);
    const double handleKey = handleAnimationKey(next);
    // The first rule that fits decides. The first pass jumps, a change of the switch beats one of
    // the handle, and both replace the caller's spring; otherwise the caller's stands.
    if (!presentedOnce_)
        spring.reset(); // the panel appears as it is
    else if (disabled != disabled_)
        spring = notchAnimation({true}, next.glass());
    else if (handleKey != handleKey_)
        spring = kHandleSpring;
    presentedOnce_ = true;
    disabled_ = disabled;
    handleKey_ = handleKey;

    // The media widget is compared by presence alone: moving it from place 1 to place 2 is no
    // change here.
    const bool shownInputsChanged = next.reduceMotion != inputs_.reduceMotion
        || next.mediaWidgetIndex.has_value() != inputs_.mediaWidgetIndex.has_value()
        || hiddenForFullscreen(next) != hiddenForFullscreen(inputs_)
        || tarvik::nookScrubbing(next) != tarvik::nookScrubbing(inputs_)
        || metrics.isNookPrewarming != metrics_.isNookPrewarming
        || next.isFullScreen != inputs_.isFullScreen;
    inputs_ = next;
    // Both comparisons need the old metrics, which the line after them replaces.
    const bool stretched = metrics.introStretch != metrics_.introStretch;
    const bool trayOutlineMoved = metrics.trayGlassOutline != metrics_.trayGlassOutline;
    metrics_ = metrics;
    QRectF heroFrom;
    double heroProgress = 0;
    // Only the end of the flight is kept here; present() asks again for the start and the
    // progress.
    const std::optional<QRectF> heroTo = heroTarget(&heroFrom, &heroProgress);
    const bool canFly = coverFlight_->canFly(next.glass(), next.mediaWidgetIndex.has_value(), next.mediaActivityActive);
    // A cover target that merely moves is stored without raising compositionChanged; one that
    // appears or goes does raise it.
    bool changed = shownInputsChanged || !(composition == composition_) || bead != bead_
        || heroTo.has_value() != heroTo_.has_value() || canFly != coverCanFly_;
    coverCanFly_ = canFly;
    composition_ = composition;
    bead_ = bead;
    heroTo_ = heroTo;
    warpSource_->setNotchSize(metrics.notchSize);
    warpSource_->setTranslucent(next.glass());
    // Must precede presentShape(), which hands on the shapeGeometry_ worked out here.
    present(spring);
    presentShape(spring);
    // Without a notch the bead blooms from the handle it replaces, not from the notch's size.
    const QSizeF beadFrame = !bead_ ? QSizeF() : next.hasNotch() ? bead_->size : shape_->targetFrame();
    changed = changed || beadFrame != beadFrame_;
    beadFrame_ = beadFrame;
    if (changed)
        Q_EMIT compositionChanged();
    if (stretched)
        Q_EMIT introStretchChanged();
    if (trayOutlineMoved)
        Q_EMIT trayGlassOutlineChanged();
    // Comes last because the pointer regions depend on the bead frame set above.
    report();
}

QVariant NotchViewController::trayGlassOutline() const
{
    const auto& o = metrics_.trayGlassOutline;
    // An empty QVariant reaches QML as undefined, which a binding can test for.
    if (!o)
        return {};
    return QVariantMap{{QStringLiteral("bubbleSize"), o->bubbleSize},
                       {QStringLiteral("origin"), o->origin},
                       {QStringLiteral("inset"), o->inset},
                       {QStringLiteral("notchSize"), o->notchSize}};
}

void NotchViewController::present(const std::optional<Spring>& animation)
{
    const NotchViewInputs& in = inputs_;
    const NotchMetrics& m = metrics_;
    const Composition& c = composition_;

    // The content's frame: the scrub frame, the closed size while the Nook is mounted
    // around an opening or a close, else the minimum frame.
    QSizeF frame(std::max(c.minWidth, m.closedGlassSize.width()), c.minHeight);
    // A scrub dictates the exact frame, so measured sizes of the content and the drop area do not
    // enlarge it.
    if (m.scrubFrame)
        frame = *m.scrubFrame;
    else if (m.isNookPrewarming || m.isNookClosing)
        frame = m.closedGlassSize;
    else
        frame = frame.expandedTo(idealSize_).expandedTo(guideSize_); // the content keeps its ideal size
    if (c.pages.dropArea && !m.scrubFrame)
        frame = frame.expandedTo(dropAreaSize_);
    // Applied after the scrub frame too, so the introduction keeps its full size in either case.
    if (c.branch == ContentBranch::intro)
        frame = frame.expandedTo(introSize_);
    QMarginsF padding = m.scrubContentPadding;
    // A pull stretches the closed notch only; open or during a scrub it adds nothing.
    if (in.mode == NotchMode::closed && !m.scrubFrame)
        padding += in.panPadding;
    // A frame of 200 by 32 with 10 on the left and right and 6 below gives a body of 220 by 38.
    QSizeF body(frame.width() + padding.left() + padding.right(), frame.height() + padding.top() + padding.bottom());
    // Taken before the bead enlarges the body, since the outline presenter adds the bloom itself
    // and would otherwise count it twice.
    shapeGeometry_ = disableTarvik(in) ? QSizeF(body.width(), 0) : body;
    if (bead_)
        body = body.expandedTo(bead_->size);
    // Repeated after the bead, which could have given a disabled panel its height back. The width
    // is kept.
    if (disableTarvik(in))
        body = QSizeF(body.width(), 0);

    // The panel shifts by a third of the difference between the two side pulls: 30 on the right
    // and 0 on the left moves it by 10.
    const double offset = m.scrubOffset + (in.panPadding.right() - in.panPadding.left()) / 3.0;
    const TopBarReveal topBar = glassTopBarReveal(in);
    // The order must match Channel. The five zeros at the end hold the places of the hero
    // channels, which the loop does not reach and which are set apart below.
    const double values[channelCount] = {
        body.width(),
        body.height(),
        frame.width(),
        frame.height(),
        padding.top(),
        offset,
        m.panelScaleX,
        m.panelScaleY,
        c.contentBlur,
        tarvik::nookReveal(in).opacity,
        in.glass() ? topBar.reveal : revealProgress(in, 0.72, 0.9),
        c.stackOffsetX,
        c.stackSquash,
        c.swipeProgressQ,
        c.trayOffsetY,
        tarvik::badgeFade(in),
        lockBadgeScale(in.scaleDown),
        lockBadgeBlur(in.scaleDown),
        notchCornerRadiusFor(body.height()),
        0, 0, 0, 0, 0,
    };
    for (int i = 0; i < heroP; ++i)
        animator_->set(channels_[i], values[i], animation);
    QRectF from;
    double progress = 0;
    if (heroTarget(&from, &progress)) {
        // A hero that just appeared starts where it is, not flying in from nowhere.
        const std::optional<Spring> heroAnimation = animator_->target(channels_[heroW]) > 0 ? animation : std::nullopt;
        const double hero[] = {progress, from.x(), from.y(), from.width(), from.height()};
        for (int i = 0; i < 5; ++i)
            animator_->set(channels_[heroP + i], hero[i], heroAnimation);
    } else {
        // Dropped to 0 without a spring, so that the next cover starts afresh at its own place.
        for (int i = heroP; i < channelCount; ++i)
            animator_->set(channels_[i], 0, std::nullopt);
    }
}

void NotchViewController::presentShape(const std::optional<Spring>& animation)
{
    const NotchViewInputs& in = inputs_;
    const NotchMetrics& m = metrics_;
    NotchShapeInputs s;
    // The panel content's size before the closed bead grows it: the bloom grows it here.
    s.geometry = shapeGeometry_;
    s.notchSize = m.notchSize;
    s.glass = in.glass();
    s.closed = in.mode == NotchMode::closed;
    s.indicatorShown = in.indicatorShown;
    s.showIntro = in.showIntro;
    // Without a source the introduction's pose counts as 1.
    s.introPose = warpSource_->introPose ? warpSource_->introPose() : 1.0;
    s.introKey = c_.introPending && c_.introPending();
    s.introMorphing = warpSource_->introMorphing && warpSource_->introMorphing();
    s.hovering = in.hovering;
    s.pressing = in.pressing;
    s.glassWarm = in.glassWarm;
    s.hasQuickPeeks = in.quickPeeksShowing();
    s.hasClosedContent = hasClosedContent(in);
    s.isHeightFineTuning = in.notchState == NotchState::fineTuningHeight;
    s.fineTuning = in.fineTuning();
    s.scrubExpansion = in.scrubExpansion;
    s.scrubWarp = in.scrubWarp;
    s.scaleDown = in.scaleDown;
    s.settingsTransparentHandle = in.general.transparentHandle;
    // The wallpaper and the spotlight go in before update(), so the surface state it publishes
    // already carries them.
    shape_->setWallpaper(env_ ? env_->nookSettings().wallpaper : SlabVideoBackdrop::none);
    shape_->setSpotlight(env_ ? env_->glassSpotlightSettings() : GlassSpotlightSettings{});
    shape_->update(s, isRenderVisible(in), in.notchState == NotchState::fineTuningWidth, animation);
}

// Returns where the flight ends, and fills in where it starts and how far along it is. Progress is
// the scrub's during one, otherwise 1 when open and 0 when closed. When there is no flight both
// outputs stay untouched, so callers must check the result first.
std::optional<QRectF> NotchViewController::heroTarget(QRectF* from, double* progress) const
{
    const NotchViewInputs& in = inputs_;
    const CoverFlight& flight = *coverFlight_;
    const bool mediaWidget = in.mediaWidgetIndex.has_value();
    const bool modeFits = in.mode == NotchMode::closed || in.mode == NotchMode::nook;
    // Without a callback the track counts as a placeholder and no cover flies.
    const bool placeholder = !c_.trackIsPlaceholder || c_.trackIsPlaceholder();
    if (!flight.canFly(in.glass(), mediaWidget, in.mediaActivityActive) || !modeFits || placeholder)
        return std::nullopt;
    std::optional<QRectF> to = flight.openTarget(in.mode != NotchMode::closed, in.scrubExpansion.has_value());
    // A flight needs both ends; a cover reported on one side only stays where it is.
    if (!flight.closed() || !to)
        return std::nullopt;
    // The player's cover reports where it rests in the row (padding and dividers included),
    // so the flight lands on it as reported.
    const bool posed = in.mode == NotchMode::closed && in.quickPeeksShowing() && in.quickPeekTopLeading;
    *from = posedClosedRect(*flight.closed(), posed);
    *progress = metrics_.scrubProgress ? *metrics_.scrubProgress : in.mode != NotchMode::closed ? 1.0 : 0.0;
    return to;
}

QRectF NotchViewController::heroFrame() const
{
    if (!heroTo_)
        return {};
    // The start and the progress are presented values, while the end is the target itself, so a
    // moved end takes effect at once.
    const QRectF from(presented(heroX), presented(heroY), presented(heroW), presented(heroH));
    return coverHero(presented(heroP), from, *heroTo_).frame;
}

double NotchViewController::heroRadius() const
{
    // Radius and blur are asked for with empty rectangles, as only the progress is wanted for
    // them.
    return coverHero(presented(heroP), {}, {}).cornerRadius;
}

double NotchViewController::heroBlur() const
{
    return coverHero(presented(heroP), {}, {}).blur;
}

void NotchViewController::openNookDirectly()
{
    if (!model_ || !state_ || !env_)
        return;
    // Does nothing unless the Nook is enabled, the notch is closed and no introduction is showing.
    if (!env_->nookSettings().enabled || state_->mode() != NotchMode::closed || model_->showIntro())
        return;
    const bool glass = env_->generalSettings().transluscent;
    const Spring spring = glass ? glassSpringAnimation : Spring{0.5, 0.625};
    NotchViewModel* m = model_;
    TarvikState* s = state_;
    // Both animation scopes are needed: the state's changes pick up their spring from the state,
    // the model's from the model. With one missing, part of the opening would move differently.
    s->withAnimation(AnimationSpec::of(spring), [&] {
        m->animate(spring, [&] {
            m->setHovering(true);
            m->setCancelPan(true);
            s->setMode(NotchMode::nook);
            // On glass a scrub under way is ended at 1, fully open, instead of being left to
            // compete with the new mode.
            if (glass && m->scrubExpansion())
                m->gestures().endScrub(1.0);
        });
    });
    const QPointer<NotchViewModel> weak(m);
    // Panning stays cancelled until the spring has settled. The model may be gone by then, hence
    // the weak pointer.
    c_.scheduler->after(spring.settlingDuration(), this, [weak] {
        if (weak)
            weak->setCancelPan(false);
    });
}

void NotchViewController::pressChanged(bool down)
{
    if (!model_ || !state_)
        return;
    // A press can begin only on a hovered, closed notch. A release is let through in any mode, so
    // a press that opened the notch does not stay stuck.
    if (down && !(model_->hovering() && state_->mode() == NotchMode::closed))
        return;
    if (model_->pressing() == down)
        return;
    NotchViewModel* m = model_;
    m->animate(bouncySpringAnimation, [m, down] { m->setPressing(down); });
}

void NotchViewController::reportDropTarget(const QString& key, const QRectF& frame)
{
    if (model_)
        model_->drops().setTargetFrame(key, frame);
}

double NotchViewController::notchCornerRadiusFor(double height) const
{
    // With a notch 32 high, a body of 32 gets a radius of 10 and one of 232 gets 30. Half the
    // height is the upper limit, so a body of 12 gets 6 and one of 0 gets 0.
    return std::min(height / 2.0, 10.0 + std::max(0.0, height - metrics_.notchSize.height()) / 10.0);
}

void NotchViewController::report()
{
    hoverReport_.report(inputs_, metrics_, composition_, *coverFlight_, beadFrame_);
}

void NotchViewController::appear()
{
    hoverReport_.appear();
    report();
}

void NotchViewController::reportContentFrame(const QRectF& globalFrame)
{
    hoverReport_.reportContentFrame(globalFrame);
}

void NotchViewController::reportIdealSize(const QSizeF& size)
{
    // An unusable size becomes the default QSizeF, whose sides are -1, so expandedTo() in
    // present() is unaffected by it.
    const QSizeF next = size.isValid() && std::isfinite(size.width()) && std::isfinite(size.height()) ? size : QSizeF();
    if (next == idealSize_)
        return;
    idealSize_ = next;
    // The content arrives at its own size; the frame takes it at once.
    recompute(std::nullopt);
}

void NotchViewController::reportGuideSize(const QSizeF& size)
{
    const QSizeF next = size.isValid() && std::isfinite(size.width()) && std::isfinite(size.height()) ? size : QSizeF();
    if (next == guideSize_)
        return;
    guideSize_ = next;
    // Unlike the content's own size, the guide's moves the frame on a spring.
    recompute(kFineTuningGuideSpring);
}

void NotchViewController::reportDropAreaSize(const QSizeF& size)
{
    const QSizeF next = size.isValid() && std::isfinite(size.width()) && std::isfinite(size.height()) ? size : QSizeF();
    if (next == dropAreaSize_)
        return;
    dropAreaSize_ = next;
    // The size is kept in any case, but moves the frame only while the drop area is on show.
    if (composition_.pages.dropArea)
        recompute(std::nullopt);
}

void NotchViewController::reportIntroSize(const QSizeF& size)
{
    // The pointer side gets the size as reported, before the check below, so it hears of repeats
    // too.
    hoverReport_.reportIntroSize(size, c_.screenFrame);
    const QSizeF next = size.isValid() && std::isfinite(size.width()) && std::isfinite(size.height()) ? size : QSizeF();
    if (next == introSize_)
        return;
    introSize_ = next;
    // The introduction moves at its own pace; the frame follows it at once.
    recompute(std::nullopt);
}

void NotchViewController::introPoseChanged()
{
    // The warp source goes first because recompute() reads the introduction's pose back from it.
    warpSource_->introPoseChanged();
    recompute(std::nullopt);
}

std::optional<BeadPathKey> NotchViewController::beadPathKey() const
{
    if (!bead_)
        return std::nullopt;
    return tarvik::beadPathKey(inputs_, metrics_, *bead_);
}

QPainterPath NotchViewController::beadHitPath(const QRectF& bounds) const
{
    if (!bead_)
        return {};
    GlassBubbleFootprintShape shape;
    // The pose is held between 0 and 1, with NaN as 0, before a shape is made from it.
    shape.morph = GlassMorph::fromPose(clamp01(bead_->pose));
    shape.notchSize = metrics_.notchSize;
    shape.fineTuning = inputs_.fineTuning();
    // The bead hangs centred from the top of the panel's content, which may be wider (the
    // handle of a screen without a notch): its footprint is measured in the frame it is drawn in.
    const QSizeF size = beadFrame_;
    // Bounds 300 wide with a bead of 200 place the footprint from 50 to 250.
    QPainterPath path = shape.path(QRectF(bounds.center().x() - size.width() / 2, bounds.top(), size.width(),
                                          size.height()));
    if (inputs_.pointerOverLeftWing) {
        // The strip ends at the notch's left edge: with the centre at 150 and a notch 180 wide,
        // that is 60. It reaches 4 below the notch.
        path.addRect(QRectF(bounds.center().x() - metrics_.notchSize.width() / 2 - kLeftWingStrip, 0,
                            kLeftWingStrip, metrics_.notchSize.height() + 4));
        // With odd-even filling, the default, an overlap of strip and outline would become a hole
        // that misses hits.
        path.setFillRule(Qt::WindingFill);
    }
    return path;
}

bool NotchViewController::topBarScrubbing() const
{
    return glassTopBarReveal(inputs_).isScrubbing;
}

bool NotchViewController::lockBadge() const
{
    return lockBadgePresent(inputs_);
}

bool NotchViewController::editPullHint() const
{
    return model_ && model_->editPullArmed();
}

double NotchViewController::presented(Channel c) const
{
    // The value in motion now, not the target.
    return animator_->value(channels_[c]);
}

// A spring can swing below its target, so sizes are held at 0 or more. Positions such as
// contentTop() and offsetX() may be negative and pass through.
double NotchViewController::bodyWidth() const { return std::max(0.0, presented(bodyW)); }
double NotchViewController::bodyHeight() const { return std::max(0.0, presented(bodyH)); }
double NotchViewController::contentWidth() const { return std::max(0.0, presented(contentW)); }
double NotchViewController::contentHeight() const { return std::max(0.0, presented(contentH)); }
double NotchViewController::contentTop() const { return presented(contentY); }
double NotchViewController::offsetX() const { return presented(offset); }
// The floor keeps an overshooting spring from shrinking the panel to nothing or turning it inside
// out.
double NotchViewController::scaleX() const { return std::max(kMinPanelScale, presented(scaleX_)); }
double NotchViewController::scaleY() const { return std::max(kMinPanelScale, presented(scaleY_)); }
double NotchViewController::contentBlur() const { return std::max(0.0, presented(blur)); }
double NotchViewController::nookReveal() const { return clamp01(presented(nook)); }
PageSlide NotchViewController::nookSlide() const
{
    // With the swipe at 0.25 and a slide width of 400, the Nook page gets 0.75 and -40, the tray
    // page 0.25 and 120. At 1 the tray has reached 0 and the Nook -160.
    const double q = swipeProgress();
    return tabPageSlide(pagesSwapping(), 1.0 - q, -0.4 * composition_.slideWidth * q, 6.0);
}

PageSlide NotchViewController::traySlide() const
{
    const double q = swipeProgress();
    return tabPageSlide(pagesSwapping(), q, 0.4 * composition_.slideWidth * (1.0 - q), 6.0);
}

double NotchViewController::topBarReveal() const { return clamp01(presented(topBar)); }
double NotchViewController::stackOffsetX() const { return presented(stackX); }
double NotchViewController::stackSquash() const { return presented(squash); }
// Held between 0 and 1, so an overshooting spring cannot carry either page beyond its end
// position.
double NotchViewController::swipeProgress() const { return clamp01(presented(swipe)); }
double NotchViewController::trayOffsetY() const { return presented(trayY); }
double NotchViewController::badgeFade() const { return clamp01(presented(badgeFade_)); }
double NotchViewController::badgeScale() const { return std::max(kMinPanelScale, presented(badgeScale_)); }
double NotchViewController::badgeBlur() const { return std::max(0.0, presented(badgeBlur_)); }
double NotchViewController::cornerRadius() const { return std::max(0.0, presented(radius)); }

} // namespace tarvik
