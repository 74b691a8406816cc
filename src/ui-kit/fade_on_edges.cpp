/*
 * Samples an easing curve into 17 alphas when the curve changes, and hands them out four at a time
 * as vectors.
 */
#include "fade_on_edges.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

FadeOnEdgesRamp::FadeOnEdgesRamp(QObject* parent) : QObject(parent), steps_(steps(QEasingCurve::Type(curve_))) {}

std::array<float, FadeOnEdgesRamp::kSteps + 1> FadeOnEdgesRamp::steps(QEasingCurve::Type curve)
{
    const QEasingCurve easing(curve);
    std::array<float, kSteps + 1> out{};
    // Curves that overshoot, such as the elastic ones, leave 0..1, so each sample is clamped.
    for (int i = 0; i <= kSteps; ++i)
        out[std::size_t(i)] = float(std::clamp(easing.valueForProgress(double(i) / kSteps), 0.0, 1.0));
    return out;
}

double FadeOnEdgesRamp::fraction(double length, double viewLength)
{
    // Written as !(x > 0) so that NaN is refused too.
    if (!(length > 0) || !(viewLength > 0) || !std::isfinite(length) || !std::isfinite(viewLength))
        return 0.0;
    return std::min(1.0, length / viewLength);
}

void FadeOnEdgesRamp::setCurve(int curve)
{
    // Custom needs a function that a bare type number cannot bring.
    if (curve < 0 || curve >= QEasingCurve::NCurveTypes || curve == QEasingCurve::Custom)
        curve = QEasingCurve::Linear;
    if (curve == curve_)
        return;
    curve_ = curve;
    steps_ = steps(QEasingCurve::Type(curve));
    Q_EMIT rampChanged();
}

QVector4D FadeOnEdgesRamp::pack(int first) const
{
    // pack(16) has one real stop, the last; its other three components are filled with 1.
    auto at = [this](int i) { return i <= kSteps ? steps_[std::size_t(i)] : 1.0f; };
    return {at(first), at(first + 1), at(first + 2), at(first + 3)};
}

} // namespace tarvik
