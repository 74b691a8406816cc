#include "notch/view/fine_tuning_guides.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

QString fineTuningLabel(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Clamped before the cut: converting an out-of-range double to an integer is undefined.
    constexpr double kMax = 9.0e15; // exactly representable, well inside qint64
    const double held = std::clamp(value, -kMax, kMax);
    const qint64 whole = qint64(std::trunc(held));
    return (value > 0 ? QStringLiteral("+") : QString()) + QString::number(whole);
}

} // namespace tarvik
