/*
 * Resolves a glass look, given as knobs or as a complete block, into the parameters the renderer
 * takes. The knobs bend the values of aspectBase through glassKnob; colours then go to an
 * extended-range space, and GlassAspect::nativeParams sanitises the numbers last on both routes.
 * Colour conversions share one process-wide cache that has no lock.
 */
#include "glass/renderer/glass_aspect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarvik {

namespace glass_aspect {

namespace {

constexpr GlassColorSpace kExtendedSpaces[] = {
    GlassColorSpace::extendedLinearDisplayP3,
    GlassColorSpace::extendedDisplayP3,
    GlassColorSpace::extendedLinearSRGB,
    GlassColorSpace::extendedSRGB,
};

struct CacheEntry {
    GlassColor key;
    // Empty when the colour was unusable; that answer is cached too, so it is not worked out
    // again.
    std::optional<GlassColor> value;
};

// Colours are few and compared by equality (NaN keys never hit, as with colour equality).
std::vector<CacheEntry>& cache()
{
    static std::vector<CacheEntry> entries;
    return entries;
}

} // namespace

double glassKnob(double t, double min, double mid, double max)
{
    // Tested first, since NaN fails the comparisons below and would come out as NaN.
    if (std::isnan(t))
        t = 0.5;
    if (t <= 0)
        return min;
    if (t >= 1)
        return max;
    if (t == 0.5)
        return mid;
    // With min 0, mid 10 and max 30, t = 0.25 gives 5 and t = 0.75 gives 20. min may also lie
    // above mid, which makes the knob run downwards.
    if (t < 0.5)
        return min + 2 * t * (mid - min);
    return mid + 2 * (t - 0.5) * (max - mid);
}

bool isUsableColor(const GlassColor& c) { return c.count() >= 1 && c.isUsable(); }

std::optional<GlassColor> convertToExtendedRange(const std::optional<GlassColor>& c)
{
    if (!c || !isUsableColor(*c))
        return std::nullopt;
    for (GlassColorSpace target : kExtendedSpaces) {
        // Reached only after the spaces before it have failed: an extended sRGB colour is first
        // offered to the three others.
        if (c->space == target)
            return c;
        auto converted = c->converted(target);
        if (!converted || !isUsableColor(*converted))
            continue;
        return converted; // no content headroom to carry over here
    }
    return c;
}

std::optional<GlassColor> extendedRangeColor(const std::optional<GlassColor>& c)
{
    if (!c)
        return std::nullopt;
    auto& entries = cache();
    for (const CacheEntry& e : entries)
        if (e.key == *c)
            return e.value;
    // Checked before the insert, so the 66th entry empties the list and is then stored alone.
    if (entries.size() > 64)
        entries.clear();
    auto value = convertToExtendedRange(c);
    entries.push_back({*c, value});
    return value;
}

std::size_t extendedColorCacheSize() { return cache().size(); }

GlassColor scaledRGB(const GlassColor& c, double r, double g, double b)
{
    const auto e = extendedRangeColor(c);
    if (!e)
        return c;
    if (!glass_color_space::isRGB(e->space) || e->count() != 4)
        return c;
    // The factors act on the converted components, so the result is in the extended space and not
    // in c's own.
    GlassColor out = *e;
    out.components[0] *= r;
    out.components[1] *= g;
    out.components[2] *= b;
    if (!isUsableColor(out))
        return *e;
    return out;
}

NativeGlassParams withExtendedRangeColors(NativeGlassParams p)
{
    p.faceTint = extendedRangeColor(p.faceTint);
    // The highlight colours are not optional: one that cannot be converted stays as it was, while
    // faceTint becomes empty.
    if (auto a = extendedRangeColor(p.highlightColorA))
        p.highlightColorA = *a;
    if (auto b = extendedRangeColor(p.highlightColorB))
        p.highlightColorB = *b;
    return p;
}

NativeGlassParams sanitized(NativeGlassParams p)
{
    auto height = [](double h) { return std::isfinite(h) && h >= 0 ? h : 0.0; };
    p.innerRefractionHeight = height(p.innerRefractionHeight);
    p.outerRefractionHeight = height(p.outerRefractionHeight);
    // Needs the cleaned heights from above: a height of -3 has become 0, and its amount is then
    // dropped as well.
    if (!std::isfinite(p.innerRefractionAmount) || p.innerRefractionHeight == 0)
        p.innerRefractionAmount = 0;
    if (!std::isfinite(p.outerRefractionAmount) || p.outerRefractionHeight == 0)
        p.outerRefractionAmount = 0;
    p.aberrationAmount = std::isfinite(p.aberrationAmount) ? std::fabs(p.aberrationAmount) : 0;
    p.aberrationHeight = height(p.aberrationHeight);
    if (!std::isfinite(p.aberrationOffset))
        p.aberrationOffset = 0;
    if (!std::isfinite(p.aberrationAngle))
        p.aberrationAngle = std::numbers::pi / 2;
    return p;
}

} // namespace glass_aspect

NativeGlassParams GlassAspectSimple::nativeParams() const
{
    using glass_aspect::glassKnob;
    const NativeGlassParams& d = NativeGlassParams::aspectBase();
    NativeGlassParams p = d;
    // The 14 gives a small base more reach: a base of 4 goes up to 14, not 8, at blur 1.
    p.backdropBlurRadius = glassKnob(blur, 0, d.backdropBlurRadius, std::max(2 * d.backdropBlurRadius, 14.0));
    const double distort = glassKnob(distortion, 0, 1, 2);
    p.innerRefractionAmount = d.innerRefractionAmount * distort;
    p.outerRefractionAmount = d.outerRefractionAmount * distort;
    const double deep = glassKnob(depth, 0.25, 1, 1.75);
    p.innerRefractionHeight = d.innerRefractionHeight * deep;
    p.outerRefractionHeight = d.outerRefractionHeight * deep;
    if (!std::isnan(brightness) && brightness != 0) {
        const double g = std::clamp(brightness, -1.0, 1.0);
        // Black and white move by the same step, so their distance stays: black 0, white 1 and
        // brightness 0.25 give -0.25 and 0.75.
        const double span = d.faceColorMatrixWhite - d.faceColorMatrixBlack;
        p.faceColorMatrixBlack = d.faceColorMatrixBlack - g * span;
        p.faceColorMatrixWhite = d.faceColorMatrixWhite - g * span;
    }
    p.faceColorMatrixSaturation = glassKnob(saturation, 1, d.faceColorMatrixSaturation,
                                            std::max(2 * d.faceColorMatrixSaturation, 1.0));
    p.faceTint = glass_aspect::extendedRangeColor(tint);
    p.bleedAmount = glassKnob(reflection, 0, d.bleedAmount, 2 * d.bleedAmount);
    // Mid and max are equal, so above 0.5 only the bleed amount grows.
    p.bleedOpacity = glassKnob(reflection, 0, d.bleedOpacity, d.bleedOpacity);
    p.highlightAmount = glassKnob(rim.opacity, 0, d.highlightAmount, 2 * d.highlightAmount);
    p.highlightHeight = glassKnob(rim.thickness, 0.25 * d.highlightHeight, d.highlightHeight, 2 * d.highlightHeight);
    p.highlightSpread = glassKnob(rim.softness, std::min(d.highlightSpread, 1.2), d.highlightSpread,
                                  2 * d.highlightSpread);
    // Runs downwards: softness 0 gives 1.5 times the base curvature, softness 1 gives 0.75 times.
    p.highlightCurvature = glassKnob(rim.softness, 1.5 * d.highlightCurvature, d.highlightCurvature,
                                     0.75 * d.highlightCurvature);
    p.highlightAngle = std::isfinite(rim.angle) ? rim.angle : d.highlightAngle;

    // A usable rim tint colours both highlights and leaves chromaticAberration without effect.
    if (auto rimTint = glass_aspect::extendedRangeColor(rim.tint)) {
        p.highlightColorA = *rimTint;
        p.highlightColorB = *rimTint;
    } else {
        const double f = std::isnan(chromaticAberration) ? 0.0 : std::clamp(chromaticAberration, 0.0, 1.0);
        if (f != 0) {
            // At f = 1 colour A keeps its red but only 0.65 of its green and 0.45 of its blue,
            // while colour B keeps its blue but only 0.45 of its red and 0.85 of its green.
            p.highlightColorA = glass_aspect::scaledRGB(d.highlightColorA, 1, 1 - 0.35 * f, 1 - 0.55 * f);
            p.highlightColorB = glass_aspect::scaledRGB(d.highlightColorB, 1 - 0.55 * f, 1 - 0.15 * f, 1);
        }
    }
    return glass_aspect::withExtendedRangeColors(std::move(p));
}

NativeGlassParams GlassAspect::nativeParams() const
{
    if (const auto* s = std::get_if<Simple>(&value))
        return glass_aspect::sanitized(s->nativeParams());
    return glass_aspect::sanitized(glass_aspect::withExtendedRangeColors(std::get<NativeGlassParams>(value)));
}

} // namespace tarvik
