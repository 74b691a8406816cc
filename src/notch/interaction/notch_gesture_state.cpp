/*
 * Turns two-finger travel into limited values that the views can follow, each change signalled
 * after it is stored. beginScrub fixes a scrub's floor and direction, the feeds move it, endScrub
 * sends it to a target and finishScrub clears it after the settling delay. Work may also pass
 * through a queue that a frame pump empties inside one scrub-spring transaction. Starting,
 * releasing and finishing a scrub empty that queue first, so that late feeds do not land on the
 * new state. The glass warp is computed from the scrub's sideways and overshoot values, so it
 * shows whatever those held when it was fed.
 */
#include "notch/interaction/notch_gesture_state.h"

#include "ui-kit/frame_pump.h"
#include "ui-kit/motion/pan_padding.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvik {

namespace {

// Compares exactly, because QMarginsF's own == is approximate and would swallow very small steps
// of a pull.
struct SameMargins {
    bool operator()(const QMarginsF& a, const QMarginsF& b) const
    {
        return a.top() == b.top() && a.left() == b.left() && a.bottom() == b.bottom() && a.right() == b.right();
    }
};

} // namespace

NotchGestureState::NotchGestureState(Scheduler& scheduler, std::function<void()> haptic, QObject* parent)
    : QObject(parent), scheduler_(scheduler), haptic_(std::move(haptic))
{
}

NotchGestureState::~NotchGestureState() = default;

double NotchGestureState::scrubSettleDelay()
{
    return std::max(glassSpring.settlingDuration(), settleSpring.settlingDuration());
}

// The field is written before the signal, so a slot reads the new value. The result tells the
// caller whether `eq` saw a change.
template <class T, class Eq>
bool NotchGestureState::store(T& field, const T& value, void (NotchGestureState::*changed)(), Eq eq)
{
    const bool same = eq(field, value);
    field = value;
    if (same)
        return false;
    Q_EMIT(this->*changed)();
    return true;
}

template <class T, class Eq>
bool NotchGestureState::storeAnimated(T& field, const T& value, void (NotchGestureState::*changed)(), Eq eq)
{
    const bool same = eq(field, value);
    field = value;
    if (same)
        return false;
    // Comes before the property's own signal, so a view reacting to that signal already finds the
    // animation this change belongs to.
    noteAnimation();
    Q_EMIT(this->*changed)();
    return true;
}

void NotchGestureState::noteAnimation()
{
    if (animation_.noteChange())
        Q_EMIT gestureAnimationChanged();
}

void NotchGestureState::animate(std::optional<Spring> animation, const std::function<void()>& changes)
{
    animation_.run(animation, changes);
}

void NotchGestureState::playHaptic()
{
    if (haptic_)
        haptic_();
}

// ---- pan ----------------------------------------------------------------------------------

void NotchGestureState::setCancelPan(bool cancel)
{
    store(cancelPan_, cancel, &NotchGestureState::cancelPanChanged);
}

void NotchGestureState::setPanRawPadding(const QMarginsF& padding)
{
    // The derived paddings follow after panRawPaddingChanged has gone out, so a slot on that
    // signal still reads the old ones.
    if (storeAnimated(panRawPadding_, padding, &NotchGestureState::panRawPaddingChanged, SameMargins{}))
        updatePanPadding();
}

void NotchGestureState::updatePanPadding()
{
    // The `::tarvik::` prefix is needed: inside the class the plain name would find the getter,
    // not the free function.
    storeAnimated(panPadding_, ::tarvik::panPadding(panRawPadding_), &NotchGestureState::panPaddingChanged,
                  SameMargins{});
    storeAnimated(horizontalPanPadding_, ::tarvik::horizontalPanPadding(panRawPadding_),
                  &NotchGestureState::horizontalPanPaddingChanged, SameMargins{});
}

void NotchGestureState::setPanGestureCounter(int counter)
{
    store(panGestureCounter_, counter, &NotchGestureState::panGestureCounterChanged);
}

void NotchGestureState::setScaleDown(double scale)
{
    storeAnimated(scaleDown_, scale, &NotchGestureState::scaleDownChanged);
}

// ---- scrub --------------------------------------------------------------------------------

void NotchGestureState::inScrubSpring(const std::function<void()>& changes)
{
    // flushScrubQueue has already opened the transaction when this flag is set.
    if (inScrubBatch_)
        changes();
    else
        animate(kScrubSpring, changes);
}

void NotchGestureState::beginScrub(bool closing, double floor)
{
    // Feeds still in the queue belong to the earlier scrub and must reach it before its values are
    // replaced.
    flushScrubQueue();
    if (scrubCommitting_) {
        // Taken over from where the released notch has got to.
        scrubCommitting_ = false;
        setIsScrubSettling(false);
        // The settle timer of endScrub is not cancelled. With a new token it no longer matches,
        // even if this scrub is released again before the timer fires.
        ++scrubCommitToken_;
        scrubFloor_ = floor;
        setScrubClosing(closing);
        scrubPastThreshold_ = false;
        // endScrub stored its target as the expansion, so that is the starting point unless
        // setScrubExpansion has been called since. The closing or floor value is the fallback for
        // an empty expansion.
        scrubRaw_ = scrubExpansion_.value_or(closing ? 1.0 : floor);
        setScrubOvershoot(0.0);
        return;
    }
    // A scrub that is already under the fingers goes on; a second begin must not throw it back to
    // its start.
    if (scrubExpansion_)
        return;
    scrubFloor_ = floor;
    setScrubClosing(closing);
    scrubPastThreshold_ = false;
    scrubRaw_ = closing ? 1.0 : floor;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
    animate(kScrubSpring, [&] {
        setScrubExpansion(closing ? 1.0 : floor);
        setIsScrubActive(true);
    });
}

void NotchGestureState::feedScrub(double delta)
{
    if (!scrubExpansion_)
        return;
    // Travel is scaled to the range above the floor. With a floor of 0.2, 30 pt add 30 * 0.8 / 300
    // = 0.08, and the raw value stays between -0.05 and 1.35.
    const double raw = std::min(std::max(scrubRaw_ + delta * (1.0 - scrubFloor_) / kScrubTravel,
                                         scrubFloor_ - kScrubRawBelowFloor),
                                kScrubRawMax);
    scrubRaw_ = raw;
    // The inner min keeps the lower bound from exceeding the upper one, which std::clamp does not
    // allow.
    const double shown = std::clamp(raw, std::min(scrubFloor_, 1.0), 1.0);
    inScrubSpring([&] {
        setScrubExpansion(shown);
        // What the shown range cannot hold becomes overshoot: raw 1.1 shows 1.0 with 0.1 over, and
        // raw 0.1 on a floor of 0.2 shows 0.2 with -0.1. Fingers turning back use up this excess
        // before the notch moves.
        setScrubOvershoot(raw - shown);
    });
    scrubHalfwayCheck(shown);
}

void NotchGestureState::scrubHalfwayCheck(double shown)
{
    // With a floor of 0.2 the mark lies at 0.6. Crossing it plays the haptic in either direction,
    // and a value exactly on the mark counts as past for opening and closing alike.
    const double halfway = (scrubFloor_ + 1.0) / 2.0;
    const bool past = scrubClosing_ ? shown <= halfway : shown >= halfway;
    if (past == scrubPastThreshold_)
        return;
    scrubPastThreshold_ = past;
    playHaptic();
}

void NotchGestureState::feedScrubLateral(double delta, double expansion)
{
    // A closed notch takes 0.18 of the travel and a fully open one all of it. At expansion 0.5 the
    // weight is 0.59, so 10 pt move it by 5.9.
    const double weight = expansion >= 0.0 ? 0.18 + 0.82 * std::min(expansion, 1.0) : 0.18;
    const double lateral = std::clamp(scrubLateral_ + weight * delta, -kScrubLateralLimit, kScrubLateralLimit);
    if (lateral == scrubLateral_)
        return;
    inScrubSpring([&] { setScrubLateral(lateral); });
}

bool NotchGestureState::scrubShouldCommit(double velocity) const
{
    if (!scrubExpansion_)
        return false;
    // Past the flick velocity the direction alone decides, wherever the notch stands.
    if (velocity > kScrubFlickVelocity)
        return !scrubClosing_; // a fast opening flick never completes a close
    if (velocity < -kScrubFlickVelocity)
        return scrubClosing_;
    // A slower release is judged by where it would be a little later. With floor 0.2, expansion
    // 0.5 and 300 pt/s it projects to 0.5 + 0.8 * 0.13 = 0.604, past the 0.6 mark, so opening
    // completes and closing does not.
    const double projected =
        *scrubExpansion_ + velocity * (1.0 - scrubFloor_) / kScrubTravel * kScrubProjection;
    const double halfway = (1.0 + scrubFloor_) / 2.0;
    return scrubClosing_ ? projected <= halfway : projected >= halfway;
}

void NotchGestureState::endScrub(double target)
{
    // A feed left in the queue would run after the release and pull the expansion away from
    // `target`.
    flushScrubQueue();
    scrubCommitting_ = true;
    setIsScrubSettling(true);
    // The timer below finishes this release and no other: a takeover or another release raises the
    // token.
    const qint64 token = ++scrubCommitToken_;
    setScrubExpansion(target);
    setIsScrubActive(true);
    scrubRaw_ = target;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
    endWarp();
    scheduler_.after(scrubSettleDelay(), this, [this, token] {
        if (scrubCommitting_ && scrubCommitToken_ == token)
            finishScrub();
    });
}

void NotchGestureState::finishScrub()
{
    // Queued sideways travel would otherwise run later and leave a lateral offset behind, since
    // feedScrubLateral does not ask whether a scrub exists.
    flushScrubQueue();
    endWarp();
    // An empty expansion is what marks that no scrub exists: feedScrub then ignores travel and
    // beginScrub may start afresh.
    setScrubExpansion(std::nullopt);
    setIsScrubActive(false);
    setScrubClosing(false);
    scrubPastThreshold_ = false;
    // When this is called before the settle timer fires, the cleared flag turns that timer into a
    // no-op.
    scrubCommitting_ = false;
    setIsScrubSettling(false);
    scrubRaw_ = 0.0;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
}

// ---- the per-frame batch ------------------------------------------------------------------

void NotchGestureState::enqueueScrubWork(std::function<void()> work)
{
    scrubQueue_.push_back(std::move(work));
    // New work restarts the idle count, so the pump lives on through short pauses between events.
    scrubPumpIdleTicks_ = 0;
    if (scrubPump_)
        return;
    const QPointer<NotchGestureState> self(this);
    if (makeScrubPump_)
        scrubPump_ = makeScrubPump_([self] {
            if (self)
                self->scrubPumpTick();
        });
    // Without a pump no tick will come to empty the queue, so the work runs now.
    if (!scrubPump_)
        flushScrubQueue();
}

void NotchGestureState::scrubPumpTick()
{
    if (!scrubQueue_.empty()) {
        flushScrubQueue();
        return;
    }
    // Thirty empty ticks in a row are let through; the next one drops the pump, and
    // enqueueScrubWork makes another when needed.
    if (++scrubPumpIdleTicks_ <= kScrubPumpIdleFrames)
        return;
    // Idle for about half a second: no frames until the next work comes.
    if (scrubPump_) {
        scrubPump_->invalidate();
        scrubPump_.reset();
    }
}

void NotchGestureState::flushScrubQueue()
{
    if (scrubQueue_.empty())
        return;
    std::vector<std::function<void()>> batch;
    // Swapped out before running, so work that queues more work fills the next batch instead of
    // changing the vector being walked.
    batch.swap(scrubQueue_);
    // The earlier value is put back afterwards, so a flush made from inside a batch does not end
    // the outer batch's state.
    const bool nested = std::exchange(inScrubBatch_, true);
    animate(kScrubSpring, [&] {
        for (const auto& work : batch)
            work();
    });
    inScrubBatch_ = nested;
    // The queue keeps its storage from one frame to the next.
    batch.clear();
    if (scrubQueue_.empty())
        scrubQueue_.swap(batch);
}

// ---- warp ---------------------------------------------------------------------------------

QPointF NotchGestureState::warpPull() const
{
    // Each axis levels off near 18 pt before motion is added. A lateral of 90 or an overshoot of
    // 0.15 gives 18 * tanh(1), about 13.7.
    QPointF v(18.0 * std::tanh(scrubLateral_ / 90.0) + warpMotion_.motion.x(),
              18.0 * std::tanh(scrubOvershoot_ / 0.15) + warpMotion_.motion.y());
    // Scaling by length keeps the direction. Two axes of 13.7 make 19.4, which is softened to
    // about 17.1; a zero length is left alone to avoid dividing by it.
    const double length = std::hypot(v.x(), v.y());
    // A soft limit: the pull approaches 30 pt and never reaches it.
    if (length > 0.0)
        v *= 30.0 * std::tanh(length / 30.0) / length;
    return v;
}

void NotchGestureState::setWarpPull(QPointF pull)
{
    BubbleWarp warp = scrubWarp_;
    warp.pull = pull;
    setScrubWarp(warp);
}

void NotchGestureState::feedWarp(double dx, double dy)
{
    // The first feed of a warp drops any motion term left from before.
    if (!warpActive_) {
        warpActive_ = true;
        warpMotion_.motion = {};
    }
    warpMotion_.feed(QPointF(dx, dy), scheduler_.now());
    inScrubSpring([&] { setScrubWarp(BubbleWarp{warpPull(), false, 0.0}); });

    // Each feed restarts the wait, so the relaxing happens once no feed has come for
    // kWarpRelaxDelay.
    scheduler_.cancel(warpIdleWork_);
    // The motion term relaxes once the fingers stop, leaving the stretch.
    warpIdleWork_ = scheduler_.after(kWarpRelaxDelay, this, [this] {
        warpIdleWork_ = Scheduler::kNoHandle;
        if (!warpActive_)
            return;
        warpMotion_.motion = {};
        animate(kScrubSpring, [&] { setScrubWarp(BubbleWarp{warpPull(), false, 0.0}); });
    });
}

void NotchGestureState::endWarp()
{
    // With nothing active and the pull practically zero there is no change worth an animation.
    if (!warpActive_ && std::abs(scrubWarp_.pull.x()) < 0.01 && std::abs(scrubWarp_.pull.y()) < 0.01)
        return;
    warpActive_ = false;
    // A pending relax step would have nothing left to do, as it checks the active flag cleared
    // above.
    scheduler_.cancel(warpIdleWork_);
    warpIdleWork_ = Scheduler::kNoHandle;
    warpMotion_.motion = {};
    animate(kScrubSpring, [&] { setWarpPull({}); });
}

// ---- page swipe and introduction pull -----------------------------------------------------

void NotchGestureState::feedTabSwipe(double delta, int direction)
{
    const double offset = std::clamp(tabSwipe_ + delta, -kTabSwipeLimit, kTabSwipeLimit);
    if (offset == tabSwipe_)
        return;
    inScrubSpring([&] { setTabSwipe(offset); });
    // The sign of `direction` makes the test one-sided: an offset of -90 is past the mark of 84
    // for direction -1, but not for +1. Going back over the mark plays the haptic again.
    const bool past = direction * offset >= kTabSwipeMark;
    if (past == tabSwipePast_)
        return;
    tabSwipePast_ = past;
    playHaptic();
}

void NotchGestureState::endTabSwipe()
{
    // Uses whatever animation the caller has put on, unlike the feed, which brings the scrub
    // spring itself.
    setTabSwipe(0.0);
    tabSwipeAxis_.reset();
    tabSwipePast_ = false;
}

void NotchGestureState::feedIntroPull(double delta)
{
    // Pull is kept in its own accumulator and shown through the scrub's overshoot: 60 pt give 0.2,
    // with limits of -0.25 and 0.35.
    introPullRaw_ = std::clamp(introPullRaw_ + delta / kScrubTravel, kIntroPullMin, kIntroPullMax);
    inScrubSpring([&] { setScrubOvershoot(introPullRaw_); });
}

void NotchGestureState::endIntroPull()
{
    introPullRaw_ = 0.0;
    setScrubOvershoot(0.0);
    setScrubLateral(0.0);
}

// ---- stores -------------------------------------------------------------------------------

void NotchGestureState::setScrubExpansion(const std::optional<double>& expansion)
{
    storeAnimated(scrubExpansion_, expansion, &NotchGestureState::scrubExpansionChanged);
}

void NotchGestureState::setIsScrubActive(bool active)
{
    storeAnimated(isScrubActive_, active, &NotchGestureState::isScrubActiveChanged);
}

void NotchGestureState::setScrubOvershoot(double overshoot)
{
    storeAnimated(scrubOvershoot_, overshoot, &NotchGestureState::scrubOvershootChanged);
}

void NotchGestureState::setScrubLateral(double lateral)
{
    storeAnimated(scrubLateral_, lateral, &NotchGestureState::scrubLateralChanged);
}

void NotchGestureState::setScrubClosing(bool closing)
{
    storeAnimated(scrubClosing_, closing, &NotchGestureState::scrubClosingChanged);
}

void NotchGestureState::setEditPullArmed(bool armed)
{
    storeAnimated(editPullArmed_, armed, &NotchGestureState::editPullArmedChanged);
}

void NotchGestureState::setIsScrubSettling(bool settling)
{
    storeAnimated(isScrubSettling_, settling, &NotchGestureState::isScrubSettlingChanged);
}

void NotchGestureState::setTabSwipe(double offset)
{
    storeAnimated(tabSwipe_, offset, &NotchGestureState::tabSwipeChanged);
}

void NotchGestureState::setScrubWarp(const BubbleWarp& warp)
{
    storeAnimated(scrubWarp_, warp, &NotchGestureState::scrubWarpChanged);
}

} // namespace tarvik
