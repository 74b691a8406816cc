/*
 * Watches the pointer model, the settings and the stored introduction switch, and starts the work
 * their changes call for. Settings arrive through broad signals, so the last values seen are kept
 * and compared to find what changed. Changes to the panel's look run inside the model's animate(),
 * many of them after a delay on the shared scheduler. The introduction and the fine-tuning preview
 * both end in refreshDisabledState(), which picks the state the notch returns to.
 */
#include "notch/view/notch_side_effects.h"

#include "notch/interaction/notch_view_model.h"
#include "panel/panel_environment.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"
#include "ui-kit/motion/springs.h"

#include <cmath>

namespace tarvik {

namespace {

// The two numbers are response and damping fraction. At 0.55 the spring swings past its target
// before it settles; at 1.0 it arrives without overshoot.
constexpr Spring kIntroOnSpring{0.5, 0.55};
constexpr Spring kIntroOffGlassSpring{0.66, 0.78};
constexpr Spring kIntroOffClassicSpring{0.5, 1.0};
constexpr Spring kPreviewSpring{0.5, 0.55};
constexpr Spring kSpringBack{0.5, 1.0};

// Empty pieces are dropped, so "2..4" splits like "2.4".
QStringList versionPieces(const QString& v)
{
    return v.split(QLatin1Char('.'), Qt::SkipEmptyParts);
}

} // namespace

// The debouncers read the scheduler from c_, which works because c_ is declared before them and so
// is already filled. The scheduler must not be null, since introChanged() uses it unchecked.
NotchSideEffects::NotchSideEffects(NotchViewModel& model, TarvikState& state, PanelEnvironment& env, Collaborators c,
                                   QObject* parent)
    : QObject(parent),
      model_(&model),
      state_(&state),
      env_(&env),
      c_(std::move(c)),
      widthLinger_(c_.scheduler),
      heightLinger_(c_.scheduler),
      panSpringBack_(c_.scheduler),
      scaleSpringBack_(c_.scheduler)
{
    // Taken before the signals are connected, so the settings a panel starts with do not count as
    // changes.
    const GeneralSettings& general = env.generalSettings();
    widthFineTune_ = general.notchWidthFineTune;
    heightFineTune_ = general.notchHeightFineTune;
    mediaSource_ = general.preferredMediaSource;
    enabledActivities_ = env.liveActivitiesSettings().enabledLiveActivities;

    connect(&env, &PanelEnvironment::generalSettingsChanged, this, &NotchSideEffects::settingsChanged);
    connect(&env, &PanelEnvironment::liveActivitiesSettingsChanged, this, &NotchSideEffects::settingsChanged);
    connect(&model, &NotchViewModel::hoveredDropActionChanged, this, &NotchSideEffects::followDropTarget);

    // A pull or press left alone springs back; one already at rest needs nothing.
    connect(&model, &NotchViewModel::panRawPaddingChanged, this, [this] {
        if (!model_ || model_->panRawPadding().isNull()) {
            panSpringBack_.cancel();
            return;
        }
        // The reset comes back through this same signal as a zero padding and takes the cancelling
        // branch above, so it does not schedule another one.
        panSpringBack_.schedule(kSpringBackQuiet, this, [this] {
            if (model_)
                model_->animate(kSpringBack, [this] { model_->setPanRawPadding(QMarginsF()); });
        });
    });
    connect(&model, &NotchViewModel::scaleDownChanged, this, [this] {
        if (!model_ || model_->scaleDown() == 0) {
            scaleSpringBack_.cancel();
            return;
        }
        scaleSpringBack_.schedule(kSpringBackQuiet, this, [this] {
            if (model_)
                model_->animate(kSpringBack, [this] { model_->setScaleDown(0); });
        });
    });

    if (c_.store) {
        introKey().follow(
            this,
            [this](const bool& on) {
                // The first value has nothing before it and counts as its own old value. Until
                // appear() has run, values are recorded without starting anything.
                const bool old = intro_.value_or(on);
                intro_ = on;
                if (appeared_)
                    introChanged(old, on);
            },
            false, *c_.store);
    }
}

NotchSideEffects::~NotchSideEffects() = default;

bool NotchSideEffects::versionChanged(const QString& stored, const QString& running)
{
    const QStringList a = versionPieces(stored);
    const QStringList b = versionPieces(running);
    // "2.4.1" and "2.4.7" count as the same version, "2.4" and "2.5" do not. A text with fewer
    // than two pieces, such as the "0" of a first run, is compared whole. Pieces are compared as
    // text, so "04" differs from "4".
    if (a.size() < 2 || b.size() < 2)
        return stored != running;
    return a[0] != b[0] || a[1] != b[1];
}

void NotchSideEffects::appear()
{
    if (c_.backgroundUpdateCheck)
        c_.backgroundUpdateCheck();
    checkVersionChange();
    if (c_.store && lastVersionNumberKey().read(*c_.store) == QLatin1String("0") && env_) {
        LiveActivitiesSettings live = env_->liveActivitiesSettings();
        // insert() reports whether the activity was new to the set; if it was already listed,
        // nothing is written.
        if (live.enabledLiveActivities.insert(LiveActivity::updateAvailable).second)
            liveActivitiesSettingsKey().write(live, *c_.store);
    }
    // A panel may appear again: the update and version checks then repeat, but the introduction is
    // not started a second time. Passing the same old and new value makes a pending introduction
    // take the longer delay.
    if (!appeared_) {
        appeared_ = true;
        const bool on = c_.store ? introKey().read(*c_.store) : false;
        intro_ = on;
        introChanged(on, on);
    }
}

void NotchSideEffects::checkVersionChange()
{
    if (!c_.store)
        return;
    QString running = c_.runningVersion ? c_.runningVersion() : QString();
    // An unknown version becomes "0", the same text that stands for a first run, so the two
    // compare as equal and nothing happens.
    if (running.isEmpty())
        running = QStringLiteral("0");
    const QString stored = lastVersionNumberKey().read(*c_.store);
    if (!versionChanged(stored, running))
        return;
    // A new user gets the introduction, not a list of changes.
    if (stored == QLatin1String("0")) {
        lastVersionNumberKey().write(running, *c_.store);
        return;
    }
    // The page stores the version itself once it has been seen.
    if (env_)
        env_->showChangelog();
}

void NotchSideEffects::introChanged(bool oldValue, bool newValue)
{
    // Switching off acts with no delay, an introduction already on when the panel appears waits
    // 1.2 s, and one switched on later waits 0.3 s.
    const double delay = !newValue ? 0.0 : oldValue ? 1.2 : 0.3;
    const QPointer<NotchSideEffects> self(this);
    const quint64 change = ++introChange_;
    c_.scheduler->after(delay, this, [self, newValue, change] {
        // Switched on at 0 s and off at 0.1 s, the first call wakes at 0.3 s with number 1 while
        // the counter stands at 2, and returns.
        if (!self || !self->model_ || !self->env_ || change != self->introChange_)
            return;
        // Chosen when the delay ends, so the spring suits the look in use at that moment.
        const Spring spring = newValue                                     ? kIntroOnSpring
                              : self->env_->generalSettings().transluscent ? kIntroOffGlassSpring
                                                                           : kIntroOffClassicSpring;
        self->model_->animate(spring, [self, newValue] { self->applyIntro(newValue); });
    });
}

void NotchSideEffects::applyIntro(bool on)
{
    if (on) {
        if (model_->notchState() != NotchState::showingIntro)
            model_->setNotchState(NotchState::showingIntro);
    } else {
        // The state is settled before showIntro is cleared, both inside the same animation.
        refreshDisabledState();
    }
    model_->setShowIntro(on);
}

void NotchSideEffects::refreshDisabledState()
{
    if (!model_ || !env_)
        return;
    // Leaves the introduction and the fine-tuning preview too.
    const bool noNotch = env_->notchSize().height() == 0;
    model_->setNotchState(noNotch && !env_->generalSettings().enableOnNonNotchScreens ? NotchState::disabled
                                                                                       : NotchState::standardContent);
}

void NotchSideEffects::fineTuneChanged(bool width)
{
    const NotchState preview = width ? NotchState::fineTuningWidth : NotchState::fineTuningHeight;
    Debouncer& linger = width ? widthLinger_ : heightLinger_;
    if (!model_)
        return;
    // While a slider is dragged the preview is already up: it is not animated in again, but its
    // linger is scheduled anew with each change.
    if (model_->notchState() != preview)
        model_->animate(kPreviewSpring, [this, preview] { model_->setNotchState(preview); });
    linger.schedule(kPreviewLinger, this, [this] {
        if (model_)
            model_->animate(kPreviewSpring, [this] { refreshDisabledState(); });
    });
}

void NotchSideEffects::settingsChanged()
{
    if (!env_)
        return;
    const GeneralSettings& general = env_->generalSettings();
    // In each block the new value is stored before the action runs, so the next signal compares
    // against it even if the action leads back here.
    if (general.preferredMediaSource != mediaSource_) {
        mediaSource_ = general.preferredMediaSource;
        if (c_.handOffMediaSource)
            c_.handOffMediaSource(mediaSource_);
    }
    if (general.notchWidthFineTune != widthFineTune_) {
        widthFineTune_ = general.notchWidthFineTune;
        fineTuneChanged(true);
    }
    if (general.notchHeightFineTune != heightFineTune_) {
        heightFineTune_ = general.notchHeightFineTune;
        fineTuneChanged(false);
    }
    const LiveActivitiesSettings& live = env_->liveActivitiesSettings();
    if (live.enabledLiveActivities != enabledActivities_) {
        // Must be worked out before enabledActivities_ is replaced. Only the calendar being
        // switched on reloads it; switching it off does not.
        const bool added = !enabledActivities_.count(LiveActivity::calendar)
                           && live.enabledLiveActivities.count(LiveActivity::calendar);
        enabledActivities_ = live.enabledLiveActivities;
        if (added && c_.reloadCalendar)
            c_.reloadCalendar();
    }
}

void NotchSideEffects::followDropTarget()
{
    if (!model_)
        return;
    const std::optional<QString> hovered = model_->hoveredDropAction();
    // Leaving a target stores an empty value, so coming back to the same one gives the haptic
    // again. The target is recorded even when haptics are off.
    const bool newTarget = hovered && hovered != hoveredDrop_;
    hoveredDrop_ = hovered;
    if (newTarget && env_ && !env_->generalSettings().disableHaptics && c_.haptic)
        c_.haptic();
}

} // namespace tarvik
