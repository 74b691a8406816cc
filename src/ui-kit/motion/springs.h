#pragma once

#include "ui-kit/motion/wall_stop_spring.h"
#include "ui-kit/motion/spring.h"

namespace tarvik {

// The few springs most motion of the program shares, so that the notch, its pages, the
// live activities and the introduction move with one feel. A spring handed to a view
// animates with no blend time.

inline constexpr Spring standardSpring{0.5, 0.85};

inline constexpr Spring glassSpring{0.6, 0.6};
inline constexpr Spring glassSpringAnimation = glassSpring;

inline constexpr Spring settleSpring{0.66, 0.78};
inline constexpr Spring settleSpringAnimation = settleSpring;

inline constexpr Spring wallStopCloseSpring{0.55, 0.8};
// Closes the notch without letting it bounce past closed.
inline constexpr WallStopSpring wallStopClose{wallStopCloseSpring};

inline constexpr Spring gentleSpring{0.5, 0.8};

inline constexpr Spring bouncySpring{0.55, 0.42};
inline constexpr Spring bouncySpringAnimation = bouncySpring;

inline constexpr Spring quickSpring{0.3, 0.7};

// The vertical move of the media activity's animated image.
inline constexpr Spring gifOffsetSpring{0.2, 0.825};

// The shrink of a pressed or hovered small button.
inline constexpr Spring shrinkSpring{0.35, 0.5};

// The feel of live activities, mode and page changes: the glass spring with the
// liquid-glass look, the standard one without. Read the switch when the change is made.
constexpr Spring notchSpring(bool transluscent)
{
    return transluscent ? glassSpringAnimation : standardSpring;
}

} // namespace tarvik
