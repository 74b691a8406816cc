/*
 * Decides whether a scroll over panel content goes to that content or to the notch. A gesture's
 * began sample walks the items under the pointer; if the owner is unclear, samples are consumed
 * and queued until their speed shows a direction, then handed to the notch, to another input item,
 * or back to the window. Wheel samples without a phase are settled one at a time by separate
 * walks. The route outlives the end of the gesture, since the momentum that follows is judged by
 * it.
 */
#include "notch/input/content_scroll_router.h"

#include <cmath>
#include <utility>

namespace tarvik {

namespace {

// A document must overflow its clip by more than this to scroll.
constexpr double kOverflowSlack = 0.5;

bool overflowsHorizontally(const ProbeNode& n)
{
    return n.documentSize.width() > n.clipSize.width() + kOverflowSlack;
}

bool overflowsVertically(const ProbeNode& n)
{
    return n.documentSize.height() > n.clipSize.height() + kOverflowSlack;
}

bool scrollsHorizontallyOnly(const ProbeNode& n)
{
    return n.verticalScrollingOff && overflowsHorizontally(n);
}

// A gated scroll view claims nothing outside its band, and nothing when it declines.
bool gateSkips(const ProbeNode& n)
{
    // The band is a full height: with a band of 40, a distance of 21 from the middle is outside.
    return (n.gateBand && outsideBand(n.distanceFromMiddle, *n.gateBand)) || n.gateDeclines;
}

} // namespace

ContentScrollRouter::ContentScrollRouter(ItemProbe& probe, ContentRouteSink& sink)
    : probe_(probe), sink_(sink)
{
}

ContentScrollRouter::Verdict ContentScrollRouter::routeContentScroll(const ScrollSample& sample)
{
    if (replayingContent_ || !probe_.inWindow())
        return Verdict::pass;

    // The notch's inertia never scrolls content.
    if (sample.isMomentum())
        return contentRoute_ == ContentRoute::notch ? Verdict::consume : Verdict::pass;

    if (!sample.hasPhase()) {
        // The band test comes before the handler lookup, so a wheel outside the band is swallowed
        // even when some item could handle it.
        if (wheelOutsideBand(sample))
            return Verdict::consume;
        if (QObject* handler = wheelHandler(sample)) {
            sink_.wheel(handler, sample.delta);
            return Verdict::consume;
        }
        return Verdict::pass;
    }

    if (sample.phase == ScrollPhase::mayBegin)
        return Verdict::pass;

    if (sample.phase == ScrollPhase::began) {
        // Reset before shouldHoldForDirection(), which fills in the target and both ownership
        // flags for this gesture.
        contentRoute_ = ContentRoute::content;
        pendingContentEvents_.clear();
        contentTarget_ = nullptr;
        contentHasHorizontalOwner_ = false;
        contentOwnsVertical_ = false;
        if (probe_.insideSelf(sample.position) && shouldHoldForDirection(sample)) {
            contentRoute_ = ContentRoute::undecided;
            pendingContentEvents_.push_back(sample);
            return Verdict::consume;
        }
        return Verdict::pass;
    }

    if (contentRoute_ != ContentRoute::undecided)
        return Verdict::pass;

    if (endsGesture(sample.phase)) {
        // Too short to tell: the content gets the whole gesture.
        contentRoute_ = ContentRoute::content;
        // The handler may destroy its target during the flush, hence the weak copy and the second
        // check. The ending sample is not in the queue, so it is delivered separately, after the
        // held ones.
        if (QPointer<QObject> target = contentTarget_) {
            flushPendingContent(target);
            if (target)
                sink_.handleScroll(target, sample);
            return Verdict::consume;
        }
        flushPendingContent(nullptr);
        return Verdict::pass;
    }

    pendingContentEvents_.push_back(sample);
    std::vector<const ScrollSample*> changed;
    for (const ScrollSample& s : pendingContentEvents_)
        if (s.phase == ScrollPhase::changed)
            changed.push_back(&s);
    const std::size_t n = changed.size();
    if (n <= 2)
        return Verdict::consume;
    // Uses the last two changed deltas over the time since the third-last one. Changed samples at
    // 0, 0.01 and 0.02 with final deltas (1, 4) and (1, 6) give vx 100 and vy 500, a vertical
    // gesture. With no elapsed time or no movement the gesture stays held.
    const double t = sample.timestamp - changed[n - 3]->timestamp;
    if (t <= 0)
        return Verdict::consume;
    const double vx = std::abs(changed[n - 1]->delta.x() + changed[n - 2]->delta.x()) / t;
    const double vy = std::abs(changed[n - 1]->delta.y() + changed[n - 2]->delta.y()) / t;
    if (!(vx > 0) && !(vy > 0))
        return Verdict::consume;

    // When content owns the vertical, only a clearly horizontal gesture goes to the notch and a
    // tie stays with content. Otherwise vertical goes to the notch, and horizontal or a tie goes
    // to content if a horizontal owner or target was found.
    if (contentOwnsVertical_) {
        if (vx > vy) {
            takeForNotch();
        } else {
            contentRoute_ = ContentRoute::content;
            flushPendingContent(nullptr);
        }
    } else if (vy > vx) {
        takeForNotch();
    } else if (contentHasHorizontalOwner_ || contentTarget_) {
        contentRoute_ = ContentRoute::content;
        flushPendingContent(contentTarget_);
    } else {
        takeForNotch();
    }
    return Verdict::consume;
}

void ContentScrollRouter::takeForNotch()
{
    contentRoute_ = ContentRoute::notch;
    // Handed over from the began event on, so the notch sees the whole gesture.
    const std::vector<ScrollSample> held = std::exchange(pendingContentEvents_, {});
    for (const ScrollSample& s : held)
        sink_.handleOwnScroll(s);
}

void ContentScrollRouter::flushPendingContent(QObject* target)
{
    // The queue is emptied before delivery, so calls back into the router find nothing pending and
    // cannot disturb this loop.
    const std::vector<ScrollSample> held = std::exchange(pendingContentEvents_, {});
    if (target) {
        // If a handler destroys the target, the remaining samples are dropped.
        const QPointer<QObject> alive = target;
        for (const ScrollSample& s : held) {
            if (!alive)
                return;
            sink_.handleScroll(alive, s);
        }
        return;
    }
    if (!probe_.inWindow())
        return;
    for (const ScrollSample& s : held) {
        // The window hands re-sent samples to the router again; they must pass.
        replayingContent_ = true;
        sink_.resend(s);
        replayingContent_ = false;
    }
}

void ContentScrollRouter::stop()
{
    // Outside an undecided gesture the queue is empty and this does nothing.
    flushPendingContent(nullptr);
    contentRoute_ = ContentRoute::content;
}

bool ContentScrollRouter::shouldHoldForDirection(const ScrollSample& began)
{
    const std::vector<ProbeNode> chain = probe_.itemsUnder(began.position);
    if (chain.empty())
        return false;

    bool verticalOwner = false;
    for (const ProbeNode& node : chain) {
        // The chain runs from the deepest item outwards. Here continue moves on to the parent,
        // while break leaves just the switch, so that the verticalOwner test below can end the
        // walk.
        switch (node.kind) {
        case ProbeNode::Kind::windowRoot:
        case ProbeNode::Kind::self:
            return true;
        case ProbeNode::Kind::gestureView:
            if (node.verticalBand) {
                if (outsideBand(node.distanceFromMiddle, *node.verticalBand))
                    continue;
                verticalOwner = true;
                break;
            }
            if (node.hasHitPathOrClick)
                return false; // another gesture view owns it
            // The deepest yielding view wins; its ancestors do not replace it.
            if (node.yieldsVerticalToNotch && !contentTarget_)
                contentTarget_ = node.view;
            continue;
        case ProbeNode::Kind::textView:
            return false;
        case ProbeNode::Kind::scrollView:
            if (!node.hasDocument)
                continue;
            if (node.containsHorizontalLock)
                return false;
            if (gateSkips(node))
                continue;
            if (node.documentIsText)
                return false;
            // A view overflowing both ways counts as a vertical owner and leaves the horizontal
            // flag unset. One with vertical scrolling off is judged by its width, however tall its
            // document is.
            if (!scrollsHorizontallyOnly(node) && overflowsVertically(node)) {
                verticalOwner = true;
                break;
            }
            if (overflowsHorizontally(node))
                contentHasHorizontalOwner_ = true;
            continue;
        case ProbeNode::Kind::other:
            continue;
        }
        if (verticalOwner)
            break;
    }
    if (!verticalOwner)
        return true;
    // The target takes horizontal movement and the enclosing owner vertical, which leaves nothing
    // for the notch to claim, so the gesture passes without being held.
    if (contentTarget_)
        return false;
    contentOwnsVertical_ = true;
    return true;
}

// Finds the nearest wheel handler, unless text or a vertically overflowing scroll view lies
// deeper. Horizontal-only scroll views are stepped over, so a vertical wheel can reach a handler
// around them.
QObject* ContentScrollRouter::wheelHandler(const ScrollSample& sample) const
{
    for (const ProbeNode& node : probe_.itemsUnder(sample.position)) {
        switch (node.kind) {
        case ProbeNode::Kind::windowRoot:
        case ProbeNode::Kind::self:
        case ProbeNode::Kind::textView:
            return nullptr;
        case ProbeNode::Kind::gestureView:
            if (node.hasWheelHandler)
                return node.view;
            continue;
        case ProbeNode::Kind::scrollView:
            if (!node.hasDocument || gateSkips(node))
                continue;
            if (node.documentIsText)
                return nullptr;
            if (scrollsHorizontallyOnly(node))
                continue;
            if (overflowsVertically(node))
                return nullptr; // the scroll view scrolls itself
            continue;
        case ProbeNode::Kind::other:
            continue;
        }
    }
    return nullptr;
}

bool ContentScrollRouter::wheelOutsideBand(const ScrollSample& sample) const
{
    // The first scroll view or banded gesture view decides. A scroll view without a gate band
    // answers false and ends the search, even if an ancestor has a band.
    for (const ProbeNode& node : probe_.itemsUnder(sample.position)) {
        switch (node.kind) {
        case ProbeNode::Kind::windowRoot:
        case ProbeNode::Kind::self:
            return false;
        case ProbeNode::Kind::gestureView:
            if (node.verticalBand)
                return outsideBand(node.distanceFromMiddle, *node.verticalBand);
            continue;
        case ProbeNode::Kind::scrollView:
            return node.gateBand && outsideBand(node.distanceFromMiddle, *node.gateBand);
        case ProbeNode::Kind::textView:
        case ProbeNode::Kind::other:
            continue;
        }
    }
    return false;
}

} // namespace tarvik
