#pragma once

#include "glass/renderer/glass_ease_curve.h"

namespace tarvik::chrome_curves {

// The standard timing curves the decorations ease their pose with.
inline const UnitCurve &easeIn()
{
    static const UnitCurve curve{0.42, 0, 1, 1};
    return curve;
}

inline const UnitCurve &easeInOut()
{
    static const UnitCurve curve{0.42, 0, 0.58, 1};
    return curve;
}

} // namespace tarvik::chrome_curves
