#pragma once

#include "ui-kit/motion/spring.h"

#include <QObject>

namespace tarvik {

// The animation a state change was made in. The state itself changes at once; the
// views read this, just before the change notification, to animate toward the new value.
struct AnimationSpec {
    Q_GADGET
    Q_PROPERTY(bool animated MEMBER animated)
    Q_PROPERTY(double response READ response)
    Q_PROPERTY(double dampingFraction READ dampingFraction)
    Q_PROPERTY(double blendDuration MEMBER blendDuration)
    Q_PROPERTY(bool wallStop MEMBER wallStop)
public:
    bool animated = false;
    Spring spring{};
    double blendDuration = 0.0;
    // Ends the moment the value first reaches its target (no overshoot shown).
    bool wallStop = false;

    static AnimationSpec of(Spring spring, double blendDuration = 0.0) { return {true, spring, blendDuration}; }

    double response() const { return spring.response; }
    double dampingFraction() const { return spring.dampingFraction; }

    bool operator==(const AnimationSpec&) const = default;
};

} // namespace tarvik
