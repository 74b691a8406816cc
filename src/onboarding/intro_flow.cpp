/*
 * Moves an intro view between its pages by telling the pager where to go and with which motion.
 * The pager holds the phase; its phaseChanged comes back to updateBranch(), which tells the view
 * only when the branch differs from the one last shown. Back, forward and the gestures button pass
 * through advance(), which checks the current page first. Finishing writes to the store and leaves
 * the pager alone; the pager is reset when the view disappears.
 */
#include "onboarding/intro_flow.h"

#include "onboarding/intro_look_morph.h"
#include "onboarding/onboarding_services.h"
#include "settings-model/settings_keys.h"
#include "ui-kit/motion/springs.h"

namespace tarvik {

namespace {
constexpr Spring kClassicPageSpring{0.5, 0.55};
}

void finishIntro(UserDefaults& store)
{
    introKey().write(false, store);
}

Motion introPageMotion(bool reduceMotion, bool transluscent)
{
    if (reduceMotion)
        return Motion::easeInOut(0.2);
    return Motion::of(transluscent ? glassSpringAnimation : kClassicPageSpring);
}

IntroFlow::IntroFlow(QObject* parent) : IntroFlow(onboardingServices().store, parent) {}

IntroFlow::IntroFlow(UserDefaults* store, QObject* parent) : QObject(parent), store_(store) {}

// The new pager gets the step count before its phase signal is connected; the closing
// updateBranch() picks up whatever phase it then has. A null or foreign object leaves no pager,
// which reads as the hello branch.
void IntroFlow::setPager(QObject* pager)
{
    auto* p = qobject_cast<IntroPager*>(pager);
    if (p == pager_)
        return;
    disconnect(phaseLink_);
    pager_ = p;
    if (p) {
        p->setStepCount(int(steps_.size()));
        phaseLink_ = connect(p, &IntroPager::phaseChanged, this, &IntroFlow::updateBranch);
    }
    Q_EMIT pagerChanged();
    updateBranch();
}

// Most phase changes stay on the deck's pages: the view swaps its page only on a new branch
// (the welcome page with the mascot was built twice at start).
void IntroFlow::updateBranch()
{
    const QString now = branch();
    if (now == shownBranch_)
        return;
    shownBranch_ = now;
    Q_EMIT branchChanged();
}

QString IntroFlow::branch() const
{
    if (!pager_ || pager_->phase() == IntroPhase::hello())
        return QStringLiteral("hello");
    if (pager_->phase() == IntroPhase::tutorial())
        return QStringLiteral("tutorial");
    return QStringLiteral("deck");
}

// Steps and pager may be set in either order, since each setter passes the count on.
void IntroFlow::setSteps(const QStringList& steps)
{
    if (steps == steps_)
        return;
    steps_ = steps;
    // The deck holds as many permission pages as there are steps to show.
    if (pager_)
        pager_->setStepCount(int(steps_.size()));
    Q_EMIT stepsChanged();
}

void IntroFlow::advance(const IntroPhase& target, const IntroPhase& expected)
{
    if (!pager_ || !(pager_->phase() == expected))
        return;
    pager_->go(target, motion());
}

void IntroFlow::getStarted()
{
    if (pager_)
        pager_->go(IntroPhase::look(), motion());
}

void IntroFlow::backFromLook()
{
    advance(IntroPhase::hello(), IntroPhase::look());
}

// With two steps, look leads to permission 0, that to permission 1, and that to done; with none,
// look leads straight to done. Other names do nothing.
void IntroFlow::next(const QString& from, int fromIndex)
{
    const int count = int(steps_.size());
    if (from == QLatin1String("look")) {
        advance(count > 0 ? IntroPhase::permission(0) : IntroPhase::done(), IntroPhase::look());
    } else if (from == QLatin1String("permission")) {
        const IntroPhase target = fromIndex + 1 < count ? IntroPhase::permission(fromIndex + 1) : IntroPhase::done();
        advance(target, IntroPhase::permission(fromIndex));
    }
}

void IntroFlow::showGestures()
{
    advance(IntroPhase::tutorial(), IntroPhase::done());
}

void IntroFlow::finish()
{
    if (store_)
        finishIntro(*store_);
}

void IntroFlow::appeared()
{
    // A classic pick cut short by the introduction's end left the pose collapsed.
    IntroLookMorph::shared().settle();
}

void IntroFlow::disappeared()
{
    IntroLookMorph::shared().settle();
    if (pager_)
        pager_->reset();
}

} // namespace tarvik
