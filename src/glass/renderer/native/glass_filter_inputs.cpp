/*
 * Turns a parameter block into the glass filter's rows, its two highlights and the smoothness
 * values. The rows are written through one running index, so their order in the code is their
 * order in the array, and an input that does not apply keeps its place under another kind. On the
 * way, ring distances are bounded, shadow values are scaled and the bleed's sign and height are
 * derived. Smoothness is worked out apart from the rows, and each of its functions filters the
 * override in the same way first.
 */
#include "glass/renderer/native/glass_filter_inputs.h"

#include "glass/renderer/sdf_range.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tarvik {

namespace {
using Kind = GlassFilterInputs::Kind;
using Row = GlassFilterInputs::Row;

Row number(const char* key, double v) { return {key, Kind::number, v, 0, std::nullopt}; }

const char* const kBlurDistanceKeys[5] = {"inputBlurDistance0", "inputBlurDistance1", "inputBlurDistance2",
                                          "inputBlurDistance3", "inputBlurDistance4"};
const char* const kBlurOpacityKeys[5] = {"inputBlurOpacity0", "inputBlurOpacity1", "inputBlurOpacity2",
                                         "inputBlurOpacity3", "inputBlurOpacity4"};
} // namespace

double GlassFilterInputs::clampedShadowScale(double scale)
{
    // Comparisons with a NaN are false, so the clamp would hand it back and it would spread into
    // each shadow row multiplied by the scale.
    if (std::isnan(scale))
        return 1;
    return std::clamp(scale, 0.0, 1.0);
}

std::array<double, 5> GlassFilterInputs::ringDistances(const NativeGlassParams& p, double innerDepth)
{
    // Both bounds rise by half a point per ring, which keeps the rings' ranges staggered. At an
    // inner depth of -10 ring 0 may lie in -10...-2 and ring 4 in -8...0, so a stored -20 becomes
    // -10 for ring 0 and a stored 3 becomes -2.
    const double stored[5] = {p.blurDistance0, p.blurDistance1, p.blurDistance2, p.blurDistance3, p.blurDistance4};
    std::array<double, 5> out{};
    for (int i = 0; i < 5; ++i) {
        const double upper = -0.5 * (4 - i);
        const double lower = innerDepth + 0.5 * i;
        // A distance that is not finite falls back to the ring's outermost place.
        const double d = std::isfinite(stored[i]) ? stored[i] : upper;
        // The minimum comes last so that the upper bound wins when the bounds cross, which happens
        // for an inner depth above -2; std::clamp does not allow crossed bounds. The last ring is
        // moved out by 1 after bounding, so it can reach 1.
        out[std::size_t(i)] = std::min(std::max(d, lower), upper) + (i == 4 ? 1 : 0);
    }
    return out;
}

GlassFilterInputs GlassFilterInputs::make(const NativeGlassParams& p, double shadowScale)
{
    const double s = clampedShadowScale(shadowScale);
    GlassFilterInputs in;
    auto& r = in.rows;
    std::size_t i = 0;
    r[i++] = {"inputSourceSublayerName", Kind::text, 0, 0, std::nullopt};
    // The scale acts on the shadow's geometry as well as its strength: at 0.5 an offset of 8
    // becomes 4 and an opacity of 0.4 becomes 0.2. The shadow's colour matrix and vibrancy rows
    // stay unscaled.
    r[i++] = {"inputShadowOffset", Kind::size, p.shadowOffsetX * s, p.shadowOffsetY * s, std::nullopt};
    r[i++] = number("inputShadowAmount", p.shadowAmount * s);
    r[i++] = number("inputShadowHeight", p.shadowHeight * s);
    r[i++] = number("inputShadowDistanceOffset", p.shadowDistanceOffset * s);
    r[i++] = number("inputShadowBlurRadius", p.shadowBlurRadius * s);
    r[i++] = number("inputShadowRadius", p.shadowRadius * s);
    r[i++] = number("inputShadowColorMatrixBlack", p.shadowColorMatrixBlack);
    r[i++] = number("inputShadowColorMatrixWhite", p.shadowColorMatrixWhite);
    r[i++] = number("inputShadowColorMatrixSaturation", p.shadowColorMatrixSaturation);
    r[i++] = {"inputShadowColorMatrixFillColor", Kind::color, 0, 0,
              GlassColor::rgb(GlassColorSpace::displayP3, 0, 0, 0, 0.3)};
    r[i++] = number("inputShadowOpacity", p.shadowOpacity * s);
    r[i++] = number("inputShadowVibrancyContribution", p.shadowVibrancyContribution);
    r[i++] = number("inputBlurRadius", p.backdropBlurRadius);
    const auto rings = ringDistances(p, sdf_range::sdfInnerDepth(p));
    for (int k = 0; k < 5; ++k)
        r[i++] = number(kBlurDistanceKeys[k], rings[std::size_t(k)]);
    const double opacities[5] = {p.blurOpacity0, p.blurOpacity1, p.blurOpacity2, p.blurOpacity3, p.blurOpacity4};
    for (int k = 0; k < 5; ++k)
        r[i++] = number(kBlurOpacityKeys[k], opacities[k]);
    r[i++] = number("inputInnerRefractionAmount", p.innerRefractionAmount);
    r[i++] = number("inputInnerRefractionHeight", p.innerRefractionHeight);
    r[i++] = number("inputOuterRefractionAmount", p.outerRefractionAmount);
    r[i++] = number("inputOuterRefractionHeight", p.outerRefractionHeight);
    r[i++] = number("inputRefractionDistance0", p.refractionDistance0);
    r[i++] = number("inputRefractionDistance1", p.refractionDistance1);
    r[i++] = number("inputRefractionOpacity", p.refractionOpacity);
    // Aberration needs both a positive amount and a positive height. Otherwise all four rows are
    // marked absent with zero values, yet still written, so that the rows after them do not shift.
    const bool aberration = p.aberrationAmount > 0 && p.aberrationHeight > 0;
    const Kind ab = aberration ? Kind::number : Kind::absent;
    r[i++] = {"inputAberrationAmount", ab, aberration ? p.aberrationAmount : 0, 0, std::nullopt};
    r[i++] = {"inputAberrationHeight", ab, aberration ? p.aberrationHeight : 0, 0, std::nullopt};
    r[i++] = {"inputAberrationOffset", ab, aberration ? p.aberrationOffset : 0, 0, std::nullopt};
    r[i++] = {"inputAberrationAngle", ab, aberration ? p.aberrationAngle : 0, 0, std::nullopt};
    r[i++] = number("inputFaceOpacity", p.faceOpacity);
    r[i++] = number("inputFaceColorMatrixBlack", p.faceColorMatrixBlack);
    r[i++] = number("inputFaceColorMatrixWhite", p.faceColorMatrixWhite);
    r[i++] = number("inputFaceColorMatrixSaturation", p.faceColorMatrixSaturation);
    r[i++] = {"inputFaceColorMatrixFillColor", p.faceTint ? Kind::color : Kind::absent, 0, 0, p.faceTint};
    // The stored sign is discarded and taken from the inner refraction instead, with zero
    // refraction giving a negative amount. A height that is not positive falls back to the
    // amount's size: amount -12, height 0 and refraction 5 give amount 12 and height 12.
    const double bleed = std::fabs(p.bleedAmount);
    r[i++] = number("inputBleedAmount", p.innerRefractionAmount > 0 ? bleed : -bleed);
    r[i++] = number("inputBleedHeight", p.bleedHeight > 0 ? p.bleedHeight : bleed);
    r[i++] = number("inputBleedBlurRadius", p.bleedBlurRadius);
    r[i++] = number("inputBleedOpacity", p.bleedOpacity);
    r[i++] = number("inputBleedDistance0", p.bleedDistance0);
    r[i++] = number("inputBleedDistance1", p.bleedDistance1);
    r[i++] = number("inputBleedColorMatrixBlack", p.bleedColorMatrixBlack);
    r[i++] = number("inputBleedColorMatrixWhite", p.bleedColorMatrixWhite);
    r[i++] = number("inputBleedColorMatrixSaturation", p.bleedColorMatrixSaturation);
    r[i++] = {"inputBleedColorMatrixFillColor", Kind::cleared, 0, 0, std::nullopt};
    r[i++] = number("inputBleedDarkenBlend", p.bleedDarkenBlend);
    r[i++] = {"inputSDRHoldingToneEnabled", Kind::integer, 1, 0, std::nullopt};
    r[i++] = {"inputMaxHeadroom", Kind::integer, 9999, 0, std::nullopt};
    r[i++] = number("inputSDRGradientDistance0", p.sdrGradientDistance0);
    r[i++] = number("inputSDRGradientDistance1", p.sdrGradientDistance1);
    r[i++] = number("inputSDRShadowOpacity", p.sdrShadowOpacity);
    // A new row needs kRowCount raised with it, since the writes above index the array by this
    // count.
    Q_ASSERT(i == kRowCount);

    for (int h = 0; h < 2; ++h) {
        Highlight& out = in.highlights[std::size_t(h)];
        out.amount = p.highlightAmount;
        // The second highlight is turned half a circle, in radians, so it sits opposite the first;
        // only angle and colour differ between the two.
        out.angle = p.highlightAngle + (h == 1 ? std::numbers::pi : 0.0);
        out.color = h == 0 ? p.highlightColorA : p.highlightColorB;
        out.curvature = p.highlightCurvature;
        out.height = p.highlightHeight;
        out.spread = p.highlightSpread;
    }
    in.backdropScale = p.backdropScale;
    return in;
}

const GlassFilterInputs::Row* GlassFilterInputs::row(const char* key) const
{
    // Rows that were never filled have a null key and are skipped. The result points into this
    // object and lasts no longer than it does.
    for (const Row& r : rows)
        if (r.key && std::strcmp(r.key, key) == 0)
            return &r;
    return nullptr;
}

std::optional<double> GlassSmoothness::sanitizedOverride(std::optional<double> smoothness)
{
    if (smoothness && std::isfinite(*smoothness) && *smoothness >= 0)
        return smoothness;
    return std::nullopt;
}

GlassSmoothness GlassSmoothness::make(const NativeGlassParams& p, std::optional<double> smoothness,
                                      double builtHeight)
{
    const auto s = sanitizedOverride(smoothness);
    // An override replaces both values, and 0 counts as one. With a built height of 40 and no
    // override the highlights get 10; with an override of 3 both get 3.
    return {s ? *s : p.sdfSmoothness, s ? *s : 0.25 * builtHeight};
}

bool GlassSmoothness::changes(std::optional<double> before, std::optional<double> after)
{
    // Filtered first, so going from NaN to -1 is no change, while going from none to 0 is one.
    before = sanitizedOverride(before);
    after = sanitizedOverride(after);
    if (!before && !after)
        return false;
    if (before && after)
        return std::fabs(*before - *after) >= 0.01;
    return true;
}

const std::array<float, 20>& glassHighlightColorMatrix()
{
    // The colour weights in each of the first three rows add up to 1.45, so greys stay grey while
    // differences between channels grow: a grey of 0.5 becomes 0.775 with the offset. Alpha passes
    // through unchanged.
    static const std::array<float, 20> m{2.6705f,  -1.1088f, -0.1117f, 0, 0.05f, //
                                         -0.3295f, 1.8914f,  -0.1119f, 0, 0.05f, //
                                         -0.3297f, -1.1084f, 2.8881f,  0, 0.05f, //
                                         0,        0,        0,        1, 0};
    return m;
}

} // namespace tarvik
