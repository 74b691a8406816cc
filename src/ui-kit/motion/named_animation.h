#pragma once

#include "ui-kit/motion/animation_spec.h"
#include "ui-kit/motion/spring_curves.h"

namespace tarvik {

// A shared spring as the animation a state change is made in.
inline AnimationSpec animationOf(const NamedSpring& named)
{
    AnimationSpec animation = AnimationSpec::of(named.spring);
    animation.wallStop = named.wallStop;
    return animation;
}

} // namespace tarvik
