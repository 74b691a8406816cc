#pragma once

#include "notch/input/scroll_sample.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>

namespace tarvik {

// Turns the phases of one two-finger scroll gesture into smoothed drag callbacks, and
// says while the gesture is captured (its later events belong here wherever the
// pointer goes).
class ScrollGestureTracker {
public:
    // `velocity` is the smoothed velocity in points per second; `reset` restarts the
    // gesture from the receiver's side.
    using DragChanged = std::function<void(QSizeF translation, QPointF smoothedDelta, QSizeF velocity,
                                           std::function<void()> reset)>;
    using DragEnded = std::function<void(QSizeF translation, QPointF smoothedDelta, QSizeF velocity)>;

    ScrollGestureTracker();
    ScrollGestureTracker(const ScrollGestureTracker&) = delete;
    ScrollGestureTracker& operator=(const ScrollGestureTracker&) = delete;

    DragChanged onDragChanged;
    DragEnded onDragEnded;

    double smoothingFactor = 0.3;          // weight of the newest delta
    double velocitySmoothingFactor = 0.35; // weight of the newest velocity sample

    void handleScroll(const ScrollSample& sample);
    // Reports the end with the values as they stand, then starts from zero.
    void emitDragEnded();
    // Restarts the gesture: translation and smoothed delta from zero, capture off.
    void reset();

    bool capturing() const { return capturing_; }
    QSizeF cumulativeTranslation() const { return cumulativeTranslation_; }
    QPointF smoothedScrollDelta() const { return smoothedScrollDelta_; }
    QSizeF smoothedVelocity() const { return smoothedVelocity_; }

private:
    QSizeF cumulativeTranslation_{0, 0};
    QPointF smoothedScrollDelta_;
    QSizeF smoothedVelocity_{0, 0};
    double lastEventTimestamp_ = 0.0;
    bool capturing_ = false;
    // The reset handed out may outlive the tracker.
    std::shared_ptr<ScrollGestureTracker*> self_;
};

} // namespace tarvik
