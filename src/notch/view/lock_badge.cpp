/*
 * Turns the badge's flags into a look and decides when its glyphs change. Each setter drops an
 * unchanged value before it signals, and the look is computed from the flags on every read, so no
 * stored look has to be kept in step. A typing change reaches the icon through a scheduled step,
 * while a lock change starts its play at once.
 */
#include "notch/view/lock_badge.h"

namespace tarvik {

LockBadgeLook lockBadgeLook(bool engaged, bool hovered, bool pressing, bool glass)
{
    LockBadgeLook l;
    l.brightness = hovered ? 0.15 : 0.0;
    l.pressScale = pressing && !glass ? 0.9 : 1.0;
    if (engaged) {
        l.blue = true;
        l.glyphOpacity = 1.0;
        l.masked = false;
        l.glassBackground = 1.0;
        l.classicCentre = 1.0;
        l.classicRim = 1.0;
        l.ring = 0.1;
        l.inset = 8.0;
        return l;
    }
    l.glyphOpacity = pressing ? 0.75 : 0.5;
    l.spotlight = hovered;
    l.glassBackground = hovered ? 0.6 : 0.0;
    l.classicCentre = hovered ? 1.0 : 0.0;
    return l;
}

LockBadge::LockBadge(Scheduler& scheduler, Actions actions, QObject* parent)
    : QObject(parent), scheduler_(scheduler), actions_(std::move(actions))
{
}

void LockBadge::setLocked(bool locked)
{
    // Noted before the equality test, so a first call with false still counts as the start and the
    // next change plays.
    const bool first = !lockedSeen_;
    lockedSeen_ = true;
    if (locked == locked_)
        return;
    locked_ = locked;
    Q_EMIT lockedChanged();
    Q_EMIT lookChanged();
    if (first)
        return;
    // The signal goes out even if animateLock_ was already true: lockPlays shares it, and a change
    // during a play must be announced too.
    ++lockPlays_;
    animateLock_ = true;
    Q_EMIT animateLockChanged();
}

void LockBadge::setTyping(bool typing)
{
    const bool first = !typingSeen_;
    typingSeen_ = true;
    if (typing == typing_)
        return;
    typing_ = typing;
    Q_EMIT typingChanged();
    Q_EMIT lookChanged();
    if (first)
        return;
    // Only the latest change may land: typing that resumes within 0.3 s of its end on an unlocked
    // notch cancels the pending switch back.
    scheduler_.cancel(timer_);
    const bool lockedThen = locked_;
    // The end of typing on an unlocked notch shows a moment later.
    const double delay = lockedThen || typing ? 0.0 : 0.3;
    timer_ = scheduler_.after(delay, this, [this, typing, lockedThen] {
        timer_ = Scheduler::kNoHandle;
        // Instant only when typing began unlocked. lockedThen is the lock at the time of the
        // change, not when this runs.
        const bool animated = !(typing && !lockedThen);
        if (showKeyboardIcon_ == typing && glyphSwitchAnimated_ == animated)
            return;
        showKeyboardIcon_ = typing;
        glyphSwitchAnimated_ = animated;
        Q_EMIT showKeyboardIconChanged();
    });
}

void LockBadge::setHovered(bool on)
{
    if (on == hovered_)
        return;
    hovered_ = on;
    Q_EMIT lookChanged();
}

void LockBadge::setPressing(bool on)
{
    if (on == pressing_)
        return;
    pressing_ = on;
    Q_EMIT lookChanged();
}

void LockBadge::setGlass(bool on)
{
    if (on == glass_)
        return;
    glass_ = on;
    Q_EMIT lookChanged();
}

void LockBadge::click()
{
    if (typing_) {
        if (actions_.resignFirstResponder)
            actions_.resignFirstResponder();
        return;
    }
    if (actions_.toggleLock)
        actions_.toggleLock();
}

void LockBadge::lockPlayEnded(bool completed)
{
    if (completed)
        setAnimateLock(false);
}

void LockBadge::setAnimateLock(bool on)
{
    if (on == animateLock_)
        return;
    animateLock_ = on;
    Q_EMIT animateLockChanged();
}

} // namespace tarvik
