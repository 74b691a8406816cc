/*
 * Animates the switch between the glass and classic looks and times the write of the setting
 * around it. While a pick runs, target_ overrides the stored look, so effectiveLook() gives the
 * choice at once; clearing it hands the answer back to the store. The pose runs between 0,
 * collapsed, and 1, and is read at the scheduler's current time, with the ticker signalling while
 * it moves.
 */
#include "onboarding/intro_look_morph.h"

#include "platform/scheduler.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "ui-kit/motion/springs.h"

#include <QPointer>
#include <QQmlEngine>

namespace tarvik {

namespace {

IntroLookMorph* g_sharedMorph = nullptr;

Motion pickMotion(bool reduceMotion)
{
    return reduceMotion ? Motion::easeInOut(0.2) : Motion::of(glassSpringAnimation);
}

} // namespace

IntroLookMorph::IntroLookMorph(Scheduler* scheduler, UserDefaults* store, std::function<void()> haptic,
                               QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      store_(store),
      haptic_(std::move(haptic)),
      ticker_(
          scheduler, this, [this] { return pose_.isMoving(scheduler_ ? scheduler_->now() : 0.0); },
          [this] { Q_EMIT poseChanged(); })
{
    if (store_) {
        generalSettingsKey().follow(
            this, [this](const GeneralSettings&) { Q_EMIT effectiveLookChanged(); }, false, *store_);
    }
}

IntroLookMorph::~IntroLookMorph()
{
    if (g_sharedMorph == this)
        g_sharedMorph = nullptr;
}

// The fallback made here has neither scheduler nor store: it reads the default settings and its
// time stands at 0.
IntroLookMorph& IntroLookMorph::shared()
{
    if (!g_sharedMorph)
        g_sharedMorph = new IntroLookMorph(nullptr, nullptr, {});
    return *g_sharedMorph;
}

void IntroLookMorph::installShared(IntroLookMorph* morph)
{
    g_sharedMorph = morph;
}

IntroLookMorph* IntroLookMorph::create(QQmlEngine*, QJSEngine*)
{
    IntroLookMorph* morph = &shared();
    QQmlEngine::setObjectOwnership(morph, QQmlEngine::CppOwnership);
    return morph;
}

double IntroLookMorph::pose() const
{
    return pose_.value(scheduler_ ? scheduler_->now() : 0.0);
}

bool IntroLookMorph::storedLook() const
{
    return store_ ? generalSettingsKey().read(*store_).transluscent : GeneralSettings{}.transluscent;
}

bool IntroLookMorph::effectiveLook() const
{
    return target_.value_or(storedLook());
}

void IntroLookMorph::setTarget(std::optional<bool> target)
{
    if (target == target_)
        return;
    const bool look = effectiveLook();
    target_ = target;
    Q_EMIT targetChanged();
    // Clearing a target that equals the stored look changes nothing visible, so only targetChanged
    // goes out.
    if (effectiveLook() != look)
        Q_EMIT effectiveLookChanged();
}

void IntroLookMorph::animatePose(double to, const std::optional<Motion>& motion)
{
    if (!pose_.set(to, motion, scheduler_ ? scheduler_->now() : 0.0))
        return;
    Q_EMIT poseChanged();
    ticker_.kick();
}

void IntroLookMorph::writeLook(bool glass)
{
    if (!store_)
        return;
    GeneralSettings general = generalSettingsKey().read(*store_);
    general.transluscent = glass;
    generalSettingsKey().write(general, *store_);
}

void IntroLookMorph::choose(bool glass, bool reduceMotion)
{
    // Compared with the effective look, not the stored one, so repeating a choice still in
    // transition neither restarts it nor gives another haptic.
    if (effectiveLook() == glass)
        return;
    if (haptic_)
        haptic_();
    pick(glass, reduceMotion);
}

void IntroLookMorph::pick(bool glass, bool reduceMotion)
{
    // Delayed steps of an earlier pick find a newer number here and stop, so a quick change of
    // mind can't write the old choice.
    const quint64 token = ++generation_;
    setTarget(glass);
    const Motion motion = pickMotion(reduceMotion);
    const QPointer<IntroLookMorph> self(this);
    if (!glass) {
        animatePose(0.0, motion);
        // The setting flips only once the collapse has fully ended.
        if (scheduler_) {
            scheduler_->after(motion.removedAfter(), this, [self, token] {
                if (!self || self->generation_ != token)
                    return;
                // Written before the target clears, or effectiveLook() would briefly fall back to
                // the stored glass.
                self->writeLook(false);
                self->setTarget(std::nullopt);
            });
        }
        return;
    }
    double delay = 0.0;
    // A classic pick still collapsing has left glass stored; then the pose isn't snapped to 0 and
    // the growth is scheduled without a delay.
    if (!storedLook()) {
        // The glass starts collapsed, then grows out of the notch in the new look.
        animatePose(0.0, std::nullopt);
        writeLook(true);
        delay = kGrowDelay;
    }
    if (!scheduler_)
        return;
    scheduler_->after(delay, this, [self, token, motion] {
        if (!self || self->generation_ != token)
            return;
        self->animatePose(1.0, motion);
        self->scheduler_->after(motion.logicallyCompleteAfter(), self, [self, token] {
            if (self && self->generation_ == token && self->target_)
                self->setTarget(std::nullopt);
        });
    });
}

void IntroLookMorph::settle()
{
    // A pick in progress owns the pose; snapping it to 1 here would cut its animation short.
    if (target_)
        return;
    animatePose(1.0, std::nullopt);
}

} // namespace tarvik
