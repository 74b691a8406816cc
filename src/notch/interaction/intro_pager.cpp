/*
 * Tracks which introduction page is current and how far a transition to a neighbouring deck page
 * has come. Fields such as the phase, the pair and the swipe are changed first; present then
 * derives progress and edge offset from them and hands both to the animated values the views read.
 * A gesture runs beginSwipe, drag, endSwipe, while go changes page without one. The pair outlives
 * the page change until a delayed settle drops it, and token_ lets newer activity cancel that
 * settle.
 */
#include "intro_pager.h"

#include "platform/scheduler.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// A NaN would pass through std::clamp and stay in swipe_, since each later sum would be NaN too.
double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

IntroPager::IntroPager(Scheduler* scheduler, std::function<void()> haptic, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      haptic_(std::move(haptic)),
      ticker_(
          scheduler, this,
          [this] {
              const double now = scheduler_ ? scheduler_->now() : 0.0;
              return shownProgress_.isMoving(now) || shownEdge_.isMoving(now);
          },
          [this] { Q_EMIT shownChanged(); })
{
    setStepCount(kDefaultSteps);
}

IntroPager::~IntroPager() = default;

int IntroPager::indexOf(const IntroPhase& p) const
{
    const auto it = std::find(pages_.cbegin(), pages_.cend(), p);
    return it == pages_.cend() ? -1 : int(it - pages_.cbegin());
}

IntroPhase IntroPager::page(int i) const
{
    return i >= 0 && i < pages_.size() ? pages_.at(i) : IntroPhase::hello();
}

void IntroPager::setStepCount(int steps)
{
    // Two steps give look, permission 0, permission 1, done: four pages. Zero or a negative count
    // leaves look and done.
    steps = std::max(0, steps);
    QList<IntroPhase> pages{IntroPhase::look()};
    for (int i = 0; i < steps; ++i)
        pages.append(IntroPhase::permission(i));
    pages.append(IntroPhase::done());
    if (pages == pages_)
        return;
    // The constructor's call finds no pages and skips the reset. Later changes need it, because
    // the pair holds indices into the old deck.
    const bool first = pages_.isEmpty();
    pages_ = pages;
    Q_EMIT pagesChanged();
    if (!first)
        reset();
}

// ---- derived values ----------------------------------------------------------------------

int IntroPager::sign() const
{
    if (!pair_)
        return 0;
    // Forward swipes are negative, so multiplying swipe_ by this makes travel towards the pair's
    // target positive in both directions.
    return pair_->from < pair_->to ? -1 : 1;
}

double IntroPager::dragProgress() const
{
    if (!pair_ || !(phase_ == page(pair_->from)))
        return 0.0;
    // With the pair 1 to 2 and a swipe of -120, directed is 120 and the progress 0.5. Pulling the
    // other way gives a negative value, clamped to 0.
    const double directed = sign() * swipe_;
    return std::clamp(directed / kFullDrag, 0.0, 1.0);
}

double IntroPager::progress() const
{
    if (!pair_)
        return 0.0;
    // Once the phase is the target page the transition counts as complete, whatever the swipe
    // says.
    if (phase_ == page(pair_->to))
        return 1.0;
    return dragProgress();
}

double IntroPager::edgeOffset() const
{
    if (swipe_ == 0.0)
        return 0.0;
    // A swipe towards the pair's target moves the pages instead, so the band stays at rest.
    if (pair_ && ((pair_->from < pair_->to && swipe_ < 0) || (pair_->from > pair_->to && swipe_ > 0)))
        return 0.0;
    // The band stiffens with distance and stays under 12: a swipe of 130 gives about 7.6, and the
    // limit of 480 about 11.7.
    return std::copysign((1.0 - std::exp(-std::abs(swipe_) / 130.0)) * 12.0, swipe_);
}

double IntroPager::shownProgress() const
{
    return shownProgress_.value(scheduler_ ? scheduler_->now() : 0.0);
}

double IntroPager::shownEdgeOffset() const
{
    return shownEdge_.value(scheduler_ ? scheduler_->now() : 0.0);
}

bool IntroPager::isPresenting() const
{
    return ticker_.isTicking();
}

void IntroPager::present(const std::optional<Motion>& motion)
{
    const double now = scheduler_ ? scheduler_->now() : 0.0;
    bool changed = shownProgress_.set(progress(), motion, now);
    // The set call stands before the || so that it runs even when the progress has already
    // changed; swapped, the edge would miss its update.
    changed = shownEdge_.set(edgeOffset(), motion, now) || changed;
    if (!changed)
        return;
    Q_EMIT shownChanged();
    ticker_.kick();
}

// ---- fields ------------------------------------------------------------------------------

void IntroPager::setPhase(const IntroPhase& p)
{
    if (p == phase_)
        return;
    phase_ = p;
    Q_EMIT phaseChanged();
}

void IntroPager::setSwipe(double s)
{
    s = std::clamp(finiteOr0(s), -kSwipeLimit, kSwipeLimit);
    if (s == swipe_)
        return;
    swipe_ = s;
    Q_EMIT swipeChanged();
}

void IntroPager::setPair(const std::optional<Pair>& p)
{
    if (p == pair_)
        return;
    pair_ = p;
    Q_EMIT pairChanged();
}

void IntroPager::setBackward(bool b)
{
    if (b == backward_)
        return;
    backward_ = b;
    Q_EMIT backwardChanged();
}

// ---- operations --------------------------------------------------------------------------

void IntroPager::go(const IntroPhase& target, const std::optional<Motion>& motion)
{
    if (target == phase_)
        return;
    const int from = indexOf(phase_);
    const int to = indexOf(target);
    const bool deck = from >= 0 && to >= 0;
    if (deck) {
        // Cancels a settle still waiting from an earlier transition, which would otherwise drop
        // the pair set on the next line.
        ++token_;
        setPair(Pair{from, to});
    } else {
        setPair(std::nullopt);
        setBackward(target == IntroPhase::hello());
    }
    present(std::nullopt);
    if (!scheduler_)
        return;
    // The views draw the pair at its start first, then animate the change of page.
    const QPointer<IntroPager> self(this);
    scheduler_->after(0, this, [self, target, motion, deck] {
        if (!self)
            return;
        self->setPhase(target);
        self->present(motion);
        if (deck)
            self->scheduleSettle();
    });
}

void IntroPager::scheduleSettle()
{
    const quint64 token = ++token_;
    if (!scheduler_)
        return;
    const QPointer<IntroPager> self(this);
    scheduler_->after(kSettleSpring.settlingDuration(), this, [self, token] {
        // A swipe begun, a deck change, a reset or a newer settle has moved the token on, and the
        // pair now belongs to that.
        if (!self || self->token_ != token)
            return;
        self->setPair(std::nullopt);
        self->present(std::nullopt);
    });
}

void IntroPager::beginSwipe(double direction)
{
    ++token_;
    past_ = false;
    const int i = deckIndex();
    if (i < 0) {
        setPair(std::nullopt);
    } else {
        // From page 2, a negative direction targets page 3 and any other page 1. Past either end
        // of the deck there is no pair, and the drag shows as rubber band.
        const int target = direction < 0 ? i + 1 : i - 1;
        setPair(target >= 0 && target < pages_.size() ? std::optional<Pair>(Pair{i, target}) : std::nullopt);
    }
    present(std::nullopt);
}

void IntroPager::drag(double dx)
{
    setSwipe(swipe_ + finiteOr0(dx));
    present(std::nullopt);
    int s = 0;
    if (pair_)
        s = sign();
    else if (phase_ == page(0))
        s = 1;
    else
        return;
    // The haptic fires on crossing the commit distance in either direction: going forward, -80 to
    // -90 fires it, and coming back to -70 fires it again.
    const bool beyond = s * swipe_ >= kCommitTravel;
    if (beyond == past_)
        return;
    past_ = beyond;
    if (haptic_)
        haptic_();
}

void IntroPager::endSwipe(const std::optional<Motion>& motion, double velocity)
{
    if (axis != Axis::horizontal) {
        axis.reset();
        return;
    }
    velocity = finiteOr0(velocity);
    const int s = sign();
    const double d = s * swipe_;
    // Decided before the swipe is cleared below. A travel of 30 commits only with a velocity of at
    // least 650 in the same direction; a travel of 84 commits at any velocity.
    const bool commit = pair_ && phase_ == page(pair_->from)
                        && (d >= kCommitTravel || (d >= kFlickTravel && s * velocity >= kFlickVelocity));
    if (!pair_ && phase_ == page(0)
        && (swipe_ >= kCommitTravel || (swipe_ >= kFlickTravel && velocity >= kFlickVelocity))) {
        setSwipe(0);
        past_ = false;
        present(motion);
        go(IntroPhase::hello(), motion);
        axis.reset();
        return;
    }
    setSwipe(0);
    past_ = false;
    if (commit)
        setPhase(page(pair_->to));
    // Presented once, after swipe and phase have both changed, so a drag released at 0.5 animates
    // straight to 1 when committed or back to 0 when not.
    present(motion);
    scheduleSettle();
    axis.reset();
}

void IntroPager::reset()
{
    ++token_;
    setPhase(IntroPhase::hello());
    setBackward(false);
    setSwipe(0);
    setPair(std::nullopt);
    axis.reset();
    past_ = false;
    present(std::nullopt);
}

} // namespace tarvik
