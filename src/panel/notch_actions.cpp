/*
 * Turns open, close and hide requests into changes of the display state and the pointer model,
 * made inside a spring picked for the request, and wires those actions into the environment that
 * notch content reads. An action first checks that it runs on the GUI thread with both objects
 * alive, then hands its change to animate, which also times the completion through the scheduler.
 * Opening and closing hold cancelPan while their spring runs. The hover-collapse and nook-close
 * completions compare a token first, so that a late one leaves a newer close alone.
 */
#include "panel/notch_actions.h"

#include "panel/haptic_feedback.h"
#include "panel/panel_environment.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/model_enums.h"
#include "settings-model/nook_grid.h"
#include "ui-kit/motion/named_animation.h"
#include "ui-kit/motion/springs.h"

#include <QLoggingCategory>
#include <QThread>
#include <QUuid>

#include <optional>

namespace tarvik {

Q_LOGGING_CATEGORY(lcNotchActions, "tarvik.notch.actions")

namespace {

constexpr Spring kClassicOpen{0.5, 0.625};
constexpr Spring kClassicClose{0.4, 1.0};
constexpr Spring kHide{0.5, 1.0};
constexpr Spring kPress{0.5, 0.55};
constexpr Spring kHoverInClassic{0.4, 0.45};

} // namespace

NotchActions::NotchActions(TarvikState& state, NotchViewModel& model, Scheduler& scheduler,
                           const HapticFeedback* haptics, std::function<GeneralSettings()> generalSettings,
                           QObject* parent)
    : QObject(parent), state_(&state), model_(&model), scheduler_(scheduler), haptics_(haptics),
      generalSettings_(std::move(generalSettings))
{
}

NotchActions::~NotchActions() = default;

NamedSpring NotchActions::openAnimation(bool transluscent)
{
    return {transluscent ? glassSpringAnimation : kClassicOpen, false};
}

NamedSpring NotchActions::closeAnimation(bool transluscent, bool endHover)
{
    // The classic look ignores `endHover`. In the glass look it chooses the spring: (true, true)
    // gives wallStopClose with the flag set, (true, false) gives settleSpringAnimation without it.
    if (!transluscent)
        return {kClassicClose, false};
    return endHover ? NamedSpring{wallStopClose.spring, true} : NamedSpring{settleSpringAnimation, false};
}

NamedSpring NotchActions::hideAnimation()
{
    return {kHide, false};
}

AnimationSpec NotchActions::gestureAnimation(NotchPointerGestures::Animation animation)
{
    using A = NotchPointerGestures::Animation;
    switch (animation) {
    case A::press:
        return AnimationSpec::of(kPress);
    case A::hoverInGlass:
        return AnimationSpec::of(bouncySpringAnimation);
    case A::hoverInClassic:
        return AnimationSpec::of(kHoverInClassic);
    case A::disarmEditPull:
        return AnimationSpec::of(standardSpring);
    case A::closeScrub: {
        AnimationSpec close = AnimationSpec::of(wallStopClose.spring);
        close.wallStop = true;
        return close;
    }
    case A::settleScrub:
        return AnimationSpec::of(settleSpringAnimation);
    case A::completeScrub:
        return AnimationSpec::of(glassSpringAnimation);
    }
    return AnimationSpec::of(standardSpring);
}

bool NotchActions::usable() const
{
    // The display's state and the pointer model belong to the GUI thread.
    if (QThread::currentThread() != thread()) {
        qCWarning(lcNotchActions) << "notch action called off the GUI thread; ignored";
        return false;
    }
    return state_ && model_;
}

void NotchActions::animate(const NamedSpring& animation, const std::function<void()>& change,
                           std::function<void()> completion)
{
    state_->withAnimation(animationOf(animation), change);
    // The scheduler, not the animation, fires the completion, after the spring's own duration. A
    // change without a completion schedules nothing.
    if (completion)
        scheduler_.after(animation.duration(), this, std::move(completion));
}

void NotchActions::openNotch(NotchMode mode)
{
    if (!usable())
        return;
    const QPointer<TarvikState> state = state_;
    const QPointer<NotchViewModel> model = model_;
    // Read at call time so that a switched look takes effect on the next open; without a reader
    // the default settings decide.
    const bool glass = generalSettings_ ? generalSettings_().transluscent : GeneralSettings{}.transluscent;
    animate(
        openAnimation(glass),
        [state, model, mode] {
            model->setHovering(true);
            model->setCancelPan(true);
            // A hidden notch only comes back; the page it showed stays.
            if (state->hidden())
                state->setHidden(false);
            else
                state->setMode(mode);
        },
        [model] {
            if (model)
                model->setCancelPan(false);
        });
}

void NotchActions::closeNotch(bool haptic, bool endHover)
{
    if (!usable())
        return;
    using Mode = TarvikState::NotchMode;
    const QPointer<TarvikState> state = state_;
    const QPointer<NotchViewModel> model = model_;
    const bool glass = generalSettings_ ? generalSettings_().transluscent : GeneralSettings{}.transluscent;
    const NamedSpring animation = closeAnimation(glass, endHover);

    // The hover ends before the early return below, so a pointer that leaves during a running
    // close still clears it.
    if (endHover) {
        std::optional<qint64> collapse;
        if (glass && model->hovering())
            collapse = model->beginHoverCollapse();
        animate(animation, [model] { model->setHovering(false); },
                collapse ? std::function<void()>([model, token = *collapse] {
                    // A collapse begun since then carries another token, and its flag must stay up
                    // until its own completion.
                    if (model && model->hoverCollapseToken() == token)
                        model->setHoverCollapsing(false);
                })
                         : std::function<void()>());
    }

    const Mode mode = state->mode();
    if (model->cancelPan() && mode == Mode::closed)
        return; // a close is already on its way

    if (mode != Mode::closed)
        model->setAnimatingBack(true);
    model->setCancelPan(true);
    if (mode != Mode::closed) {
        // The flag raised above is lowered in a separate scheduler callback, inside the same
        // spring, so the two values are not set in one go. The objects may be gone by then, hence
        // the checks.
        const QPointer<NotchActions> self(this);
        scheduler_.after(0.0, this, [self, model, animation] {
            if (!self || !model || !self->state_)
                return;
            self->animate(animation, [model] {
                if (model->animatingBack())
                    model->setAnimatingBack(false);
            });
        });
    }

    // Stays empty unless a glass notch closes from the nook; the completion then has no nook flag
    // to lower.
    std::optional<qint64> nookClose;
    if (glass && mode == Mode::nook)
        nookClose = model->beginNookClose();

    animate(
        animation,
        [state, haptic, haptics = haptics_] {
            // Played ahead of the mode test, so a requested haptic is given even if the notch is
            // already closed.
            if (haptic && haptics)
                haptics->perform();
            if (state->mode() != Mode::closed)
                state->setMode(Mode::closed);
        },
        [model, nookClose] {
            if (!model)
                return;
            model->setCancelPan(false);
            if (nookClose && model->nookCloseToken() == *nookClose)
                model->setNookClosing(false);
        });
}

void NotchActions::hideNotch()
{
    if (!usable() || state_->hidden())
        return;
    const QPointer<TarvikState> state = state_;
    animate(hideAnimation(), [state] { state->setHidden(true); });
}

// ---- the notch content's environment --------------------------------------------------------

QSizeF fineTunedNotchSize(QSizeF notchSize, const GeneralSettings& settings)
{
    QSizeF size = notchSize;
    // No notch yet stays no notch, whatever the fine-tuning.
    if (size.width() != 0)
        size.setWidth(size.width() + settings.notchWidthFineTune);
    // Width and height are tested separately: 200 by 0 with fine-tunings of 6 and 2 becomes 206 by
    // 0.
    if (size.height() != 0)
        size.setHeight(size.height() + settings.notchHeightFineTune);
    return size;
}

// Setting the size, width and namespace marks these entries as the content's own, so the base's
// values no longer overwrite them. Call it once per environment, since another call would add its
// connections a second time.
void applyNotchEnvironment(PanelEnvironment& content, NotchActions& actions)
{
    // The stored actions may outlive `actions`. They then do nothing, and the base is not asked
    // either, since an action set here takes precedence.
    const QPointer<NotchActions> weak(&actions);
    content.setHideNotch([weak] {
        if (weak)
            weak->hideNotch();
    });
    content.setCloseNotch([weak](bool haptic, bool endHover) {
        if (weak)
            weak->closeNotch(haptic, endHover);
    });
    content.setOpenNotch([weak](NotchMode mode) {
        if (weak)
            weak->openNotch(mode);
    });

    PanelEnvironment* panel = content.base();
    const auto nookWidth = [&content] {
        content.setNookWidgetsWidth(
            NookGrid::Point{content.widgetSizes().totalWidth(content.nookSettings().enabledWidgets)});
    };
    // With `content` as the context object the connections end with it, which keeps the captured
    // reference valid.
    QObject::connect(&content, &PanelEnvironment::nookSettingsChanged, &content, nookWidth);
    QObject::connect(&content, &PanelEnvironment::widgetSettingsChanged, &content, nookWidth);
    nookWidth();

    content.setNamespaceId(QVariant::fromValue(QUuid::createUuid()));

    if (!panel)
        return;
    const QPointer<PanelEnvironment> base(panel);
    const auto notchSize = [&content, base] {
        if (base)
            content.setNotchSize(fineTunedNotchSize(base->notchSize(), content.generalSettings()));
    };
    // Setting the tuned size cuts the entry off from plain inheritance, so the base's changes are
    // followed here and tuned again.
    QObject::connect(panel, &PanelEnvironment::notchSizeChanged, &content, notchSize);
    QObject::connect(&content, &PanelEnvironment::generalSettingsChanged, &content, notchSize);
    notchSize();
}

} // namespace tarvik
