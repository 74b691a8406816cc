/*
 * Converts a glass surface's settings into the flat parameter block given to the native glass. A
 * table pairs settings with their targets, and nativeParams() walks it, filling in absent values
 * and clamping where asked, then adds the blur distances and colours. The overload taking a height
 * starts from that result and multiplies the listed fields by one factor. Blur distances go
 * through sanitizedBlurDistances first, so both forms start from an ordered list.
 */
#include "glass/renderer/liquid_glass_settings.h"

#include "glass/renderer/glass_hash.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

// Returns five distances that rise towards a last value of at most 0, with at least 0.5 between
// neighbours. A list that is absent, of another length or holding a non-finite number is replaced
// as a whole by the built-in one, never patched value by value.
std::array<double, 5> LiquidGlassSettings::sanitizedBlurDistances() const
{
    static constexpr std::array<double, 5> builtIn{-35, -25.25, -15.75, -0.75, 0};
    if (!blurDistances || blurDistances->size() != 5)
        return builtIn;
    if (!std::all_of(blurDistances->begin(), blurDistances->end(), [](double d) { return std::isfinite(d); }))
        return builtIn;

    std::array<double, 5> out;
    std::copy(blurDistances->begin(), blurDistances->end(), out.begin());
    out[4] = std::min(out[4], 0.0);
    // Runs from the end to the start because each limit depends on the neighbour already
    // corrected. For example, -1, -1, -1, -1, 3 first gets 0 as its last value, then becomes -2.5,
    // -2, -1.5, -1, 0.
    for (int i = 3; i >= 0; --i)
        out[i] = std::min(out[i], out[i + 1] - 0.5);
    return out;
}

std::size_t qHash(const LiquidGlassSettings& s, std::size_t seed) noexcept
{
    return glass_hash::fields(s, seed);
}

} // namespace tarvik

namespace tarvik {

namespace {

// One copy step from a setting to a native parameter. Exactly one of `value` and `optional` is
// set, which plain() and opt() see to; nativeParams() follows `optional` whenever `value` is null,
// so a row with neither would dereference a null member pointer.
struct Row {
    NativeGlassParams::Number target;
    double LiquidGlassSettings::*value = nullptr;
    std::optional<double> LiquidGlassSettings::*optional = nullptr;
    // Used only when the optional setting is absent; a stored 0 is kept as 0.
    double unset = 0;
    // Raises negative values and NaN to 0.
    bool clamped = false;
};

// For a setting that is always present, so it needs no replacement value.
Row plain(NativeGlassParams::Number t, double LiquidGlassSettings::*v, bool clamped = false)
{
    return {t, v, nullptr, 0, clamped};
}
// For a setting that may be absent; `unset` is what the native side then receives.
Row opt(NativeGlassParams::Number t, std::optional<double> LiquidGlassSettings::*v, double unset,
        bool clamped = false)
{
    return {t, nullptr, v, unset, clamped};
}

// Every number of the block but the five blur distances, which come from the sanitised list.
const std::vector<Row>& rows()
{
    using N = NativeGlassParams;
    using S = LiquidGlassSettings;
    // Built on the first call and shared afterwards. A new numeric setting needs a row here to
    // reach the native block; without one its target keeps the default from NativeGlassParams.
    static const std::vector<Row> table{
        plain(&N::backdropBlurRadius, &S::backdropBlurRadius),
        plain(&N::innerRefractionAmount, &S::innerRefractionAmount),
        plain(&N::innerRefractionHeight, &S::innerRefractionHeight, true),
        plain(&N::outerRefractionAmount, &S::outerRefractionAmount),
        plain(&N::outerRefractionHeight, &S::outerRefractionHeight, true),
        plain(&N::faceColorMatrixBlack, &S::faceColorMatrixBlack),
        plain(&N::faceColorMatrixWhite, &S::faceColorMatrixWhite),
        plain(&N::faceColorMatrixSaturation, &S::faceColorMatrixSaturation),
        plain(&N::faceOpacity, &S::faceOpacity),
        plain(&N::bleedAmount, &S::bleedAmount),
        plain(&N::bleedOpacity, &S::bleedOpacity),
        plain(&N::bleedDarkenBlend, &S::bleedDarkenBlend),
        plain(&N::shadowAmount, &S::shadowAmount),
        plain(&N::shadowOpacity, &S::shadowOpacity),
        plain(&N::shadowColorMatrixBlack, &S::shadowColorMatrixBlack),
        plain(&N::shadowColorMatrixWhite, &S::shadowColorMatrixWhite),
        plain(&N::highlightAmount, &S::highlightAmount),
        plain(&N::highlightCurvature, &S::highlightCurvature),
        plain(&N::highlightHeight, &S::highlightHeight),
        plain(&N::highlightSpread, &S::highlightSpread),
        plain(&N::sdfSmoothness, &S::sdfSmoothness),
        plain(&N::highlightAngle, &S::highlightAngle),
        plain(&N::backdropScale, &S::backdropScale),
        opt(&N::backdropZoom, &S::backdropZoom, 1),
        opt(&N::shadowBlurRadius, &S::shadowBlurRadius, 34),
        plain(&N::shadowColorMatrixSaturation, &S::shadowColorMatrixSaturation),
        plain(&N::shadowVibrancyContribution, &S::shadowVibrancyContribution),
        opt(&N::shadowOffsetX, &S::shadowOffsetX, 0),
        opt(&N::shadowOffsetY, &S::shadowOffsetY, 8),
        opt(&N::shadowHeight, &S::shadowHeight, 0, true),
        opt(&N::shadowDistanceOffset, &S::shadowDistanceOffset, 0),
        opt(&N::shadowRadius, &S::shadowRadius, 24, true),
        opt(&N::refractionDistance0, &S::refractionDistance0, -1),
        opt(&N::refractionDistance1, &S::refractionDistance1, -0.5),
        opt(&N::refractionOpacity, &S::refractionOpacity, 1),
        plain(&N::blurOpacity0, &S::blurOpacity0),
        plain(&N::blurOpacity1, &S::blurOpacity1),
        plain(&N::blurOpacity2, &S::blurOpacity2),
        opt(&N::blurOpacity3, &S::blurOpacity3, 0.022),
        opt(&N::blurOpacity4, &S::blurOpacity4, 0.146),
        plain(&N::bleedHeight, &S::bleedHeight, true),
        plain(&N::bleedBlurRadius, &S::bleedBlurRadius),
        plain(&N::bleedDistance0, &S::bleedDistance0),
        plain(&N::bleedDistance1, &S::bleedDistance1),
        opt(&N::bleedColorMatrixBlack, &S::bleedColorMatrixBlack, 0),
        opt(&N::bleedColorMatrixWhite, &S::bleedColorMatrixWhite, 0.5),
        opt(&N::bleedColorMatrixSaturation, &S::bleedColorMatrixSaturation, 1),
        plain(&N::sdrGradientDistance0, &S::sdrGradientDistance0),
        plain(&N::sdrGradientDistance1, &S::sdrGradientDistance1),
        plain(&N::sdrShadowOpacity, &S::sdrShadowOpacity),
        opt(&N::aberrationAmount, &S::aberrationAmount, 6, true),
        opt(&N::aberrationHeight, &S::aberrationHeight, 12, true),
        opt(&N::aberrationOffset, &S::aberrationOffset, 1),
        opt(&N::aberrationAngle, &S::aberrationAngle, 1.5707963267948966),
    };
    return table;
}

} // namespace

// The parameters that grow with the surface's height. Those not listed, such as opacities, colour
// matrix values and angles, stay as set. The declared size must match the list: with fewer entries
// the rest would be null member pointers, which nativeParams(double) would dereference.
const std::array<NativeGlassParams::Number, 23>& LiquidGlassSettings::heightScaledFields()
{
    using N = NativeGlassParams;
    static constexpr std::array<N::Number, 23> fields{
        &N::backdropBlurRadius, &N::innerRefractionAmount, &N::innerRefractionHeight, &N::outerRefractionAmount,
        &N::outerRefractionHeight, &N::bleedAmount, &N::shadowAmount, &N::sdfSmoothness,
        &N::shadowBlurRadius, &N::shadowOffsetX, &N::shadowOffsetY, &N::shadowHeight,
        &N::shadowDistanceOffset, &N::shadowRadius, &N::blurDistance0, &N::blurDistance1,
        &N::blurDistance2, &N::blurDistance3, &N::blurDistance4, &N::bleedHeight,
        &N::bleedBlurRadius, &N::aberrationHeight, &N::aberrationOffset,
    };
    return fields;
}

// Gives the block without scaling by height. The table covers the plain numbers; the blur
// distances and colours are written afterwards because they need sanitising or converting.
NativeGlassParams LiquidGlassSettings::nativeParams() const
{
    NativeGlassParams p;
    for (const Row& r : rows()) {
        double v = r.value ? this->*r.value : (this->*r.optional).value_or(r.unset);
        // NaN fails the test too; -0 is kept.
        if (r.clamped && !(v >= 0))
            v = 0;
        p.*r.target = v;
    }
    const auto distances = sanitizedBlurDistances();
    p.blurDistance0 = distances[0];
    p.blurDistance1 = distances[1];
    p.blurDistance2 = distances[2];
    p.blurDistance3 = distances[3];
    p.blurDistance4 = distances[4];
    // A disabled tint is passed on as absent, whatever colour is stored, rather than as a
    // transparent colour.
    p.faceTint = faceTintEnabled ? std::optional(faceTint.cgColor()) : std::nullopt;
    p.highlightColorA = highlightColorA.cgColor();
    p.highlightColorB = highlightColorB.cgColor();
    return p;
}

NativeGlassParams LiquidGlassSettings::nativeParams(double height) const
{
    NativeGlassParams p = nativeParams();
    static const double kMax = std::sqrt(157.0 / 42.0);
    double k = std::sqrt(height / 42);
    // The negated test also catches the NaN that a negative height gives, which then counts as the
    // lower limit.
    if (!(k >= 0.5))
        k = 0.5;
    else if (k >= kMax)
        k = kMax;
    // Close to a height of 42 the values are left exactly as nativeParams() gave them.
    if (std::fabs(k - 1) > 0.001)
        for (NativeGlassParams::Number f : heightScaledFields())
            p.*f *= k;
    return p;
}

} // namespace tarvik
