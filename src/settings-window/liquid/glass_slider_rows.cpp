/*
 * Converts between a glass row's value and its slider position, and snaps or clamps what gets
 * stored. The free functions check their input before and after calling the shared slider curves,
 * so bad bounds or a non-finite result never reach a slider or the record. GlassRows wraps them
 * for QML, which passes the curve as an int and receives NaN in place of an empty optional.
 */
#include "glass_slider_rows.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace glass_rows {

LiquidSliderScale curve(GlassSliderScale scale)
{
    switch (scale) {
    case GlassSliderScale::asinh:
        return LiquidSliderScale::symmetricLog;
    case GlassSliderScale::signedSquareRoot:
        return LiquidSliderScale::signedSquareRoot;
    case GlassSliderScale::linear:
        break;
    }
    return LiquidSliderScale::linear;
}

namespace {
bool usableRowBounds(double lower, double upper)
{
    // Equal bounds pass: a range of a single value is allowed.
    return std::isfinite(lower) && std::isfinite(upper) && lower <= upper;
}
} // namespace

double position(GlassSliderScale scale, double value, double lower, double upper)
{
    if (!usableRowBounds(lower, upper) || std::isnan(value))
        return 0;
    const double p = liquid_slider_scale::position(curve(scale), value, lower, upper);
    // The finite test has to precede the clamp, since std::clamp passes NaN through.
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
}

std::optional<double> valueAt(GlassSliderScale scale, double position, double lower, double upper)
{
    if (!usableRowBounds(lower, upper))
        return std::nullopt;
    const double v = liquid_slider_scale::value(curve(scale), position, lower, upper);
    if (!std::isfinite(v))
        return std::nullopt;
    return std::clamp(v, lower, upper);
}

double stepped(double value, double step)
{
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(value))
        return value;
    // With step 0.5, 1.3 / 0.5 = 2.6 rounds to 3 and gives 1.5.
    return std::round(value / step) * step;
}

std::optional<double> resetWrite(std::optional<double> resetValue, double lower, double upper)
{
    if (!resetValue || !std::isfinite(*resetValue) || !usableRowBounds(lower, upper))
        return std::nullopt;
    return std::clamp(*resetValue, lower, upper);
}

} // namespace glass_rows

double GlassRows::position(int scale, double value, double lower, double upper) const
{
    // The clamp makes the cast name a real curve: -1 becomes linear, 7 becomes signedSquareRoot. A
    // curve added to the enum needs a higher limit here and in valueAt.
    return glass_rows::position(static_cast<GlassSliderScale>(std::clamp(scale, 0, 2)), value, lower, upper);
}

double GlassRows::valueAt(int scale, double position, double lower, double upper) const
{
    return glass_rows::valueAt(static_cast<GlassSliderScale>(std::clamp(scale, 0, 2)), position, lower, upper)
        .value_or(std::nan(""));
}

double GlassRows::shown(double value, double lower) const
{
    return std::isnan(value) ? lower : value;
}

} // namespace tarvik
