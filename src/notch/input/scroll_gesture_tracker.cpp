/*
 * Folds scroll samples into a running translation and two exponential averages, one of movement
 * and one of speed. A began sample zeroes them and turns capture on, a changed one updates and
 * reports them, and an ended or cancelled one reports the last values and clears them. From inside
 * the change callback a receiver can restart the sums through the function passed to it.
 */
#include "notch/input/scroll_gesture_tracker.h"

#include <utility>

namespace tarvik {

namespace {
// QSizeF() is the invalid size (-1, -1), not zero.
constexpr QSizeF kZero(0, 0);
} // namespace

ScrollGestureTracker::ScrollGestureTracker()
    : self_(std::make_shared<ScrollGestureTracker*>(this))
{
}

void ScrollGestureTracker::handleScroll(const ScrollSample& sample)
{
    // Inertia never reaches the callbacks.
    if (sample.isMomentum())
        return;

    switch (sample.phase) {
    case ScrollPhase::began:
        cumulativeTranslation_ = kZero;
        smoothedScrollDelta_ = {};
        smoothedVelocity_ = kZero;
        lastEventTimestamp_ = sample.timestamp;
        capturing_ = true;
        break;
    case ScrollPhase::changed: {
        const QPointF d = sample.delta;
        cumulativeTranslation_ += QSizeF(d.x(), d.y());
        // With the default weight of 0.3, two deltas of 10 after a began give 3, then 0.7 * 3 +
        // 0.3 * 10 = 5.1.
        smoothedScrollDelta_ = (1.0 - smoothingFactor) * smoothedScrollDelta_ + smoothingFactor * d;
        const double dt = sample.timestamp - lastEventTimestamp_;
        lastEventTimestamp_ = sample.timestamp;
        // Samples that share a timestamp still add movement but leave the speed alone, as there is
        // no gap to divide by.
        if (dt > 0) {
            smoothedVelocity_ = (1.0 - velocitySmoothingFactor) * smoothedVelocity_
                              + velocitySmoothingFactor * QSizeF(d.x() / dt, d.y() / dt);
        }
        if (onDragChanged) {
            std::weak_ptr<ScrollGestureTracker*> weak = self_;
            onDragChanged(cumulativeTranslation_, smoothedScrollDelta_, smoothedVelocity_, [weak] {
                // self_ holds the only strong reference, so the lock fails once the tracker is
                // gone and a late reset does nothing.
                if (auto self = weak.lock())
                    (*self)->reset();
            });
        }
        break;
    }
    case ScrollPhase::ended:
    case ScrollPhase::cancelled:
        emitDragEnded();
        break;
    case ScrollPhase::none:
    case ScrollPhase::mayBegin:
    case ScrollPhase::stationary:
        break;
    }
}

void ScrollGestureTracker::emitDragEnded()
{
    // Zeroed before the callback runs, so a receiver that looks at the tracker finds it already at
    // rest.
    const QSizeF translation = std::exchange(cumulativeTranslation_, kZero);
    const QPointF delta = std::exchange(smoothedScrollDelta_, {});
    const QSizeF velocity = std::exchange(smoothedVelocity_, kZero);
    capturing_ = false;
    // Last, so that a receiver may tear the view down.
    if (onDragEnded)
        onDragEnded(translation, delta, velocity);
}

void ScrollGestureTracker::reset()
{
    cumulativeTranslation_ = kZero;
    smoothedScrollDelta_ = {};
    capturing_ = false;
}

} // namespace tarvik
