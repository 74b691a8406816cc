#include "glass/renderer/native/glass_filter_inputs.h"

#include "glass/renderer/sdf_range.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik::glass_filter {

double shadowScaleFactor(double shadowScale)
{
    if (std::isnan(shadowScale))
        return 1;
    return std::clamp(shadowScale, 0.0, 1.0);
}

std::array<double, 5> blurRingDistances(const NativeGlassParams& p)
{
    const double depth = sdf_range::sdfInnerDepth(p);
    const std::array<double, 5> stored{p.blurDistance0, p.blurDistance1, p.blurDistance2, p.blurDistance3,
                                       p.blurDistance4};
    std::array<double, 5> out{};
    for (int i = 0; i < 5; ++i) {
        const double upper = -0.5 * (4 - i);
        const double lower = depth + 0.5 * i;
        const double d = std::isfinite(stored[std::size_t(i)]) ? stored[std::size_t(i)] : upper;
        out[std::size_t(i)] = std::min(std::max(d, lower), upper) + (i == 4 ? 1 : 0);
    }
    return out;
}

std::vector<Input> glassInputs(const NativeGlassParams& p, double shadowScale)
{
    const double s = shadowScaleFactor(shadowScale);
    std::vector<Input> in;
    in.reserve(56);
    auto add = [&in](const char* key, Value v) { in.push_back({QString::fromLatin1(key), std::move(v)}); };
    add("inputSourceSublayerName", QStringLiteral("@0"));
    add("inputShadowOffset", QSizeF(p.shadowOffsetX * s, p.shadowOffsetY * s));
    add("inputShadowAmount", p.shadowAmount * s);
    add("inputShadowHeight", p.shadowHeight * s);
    add("inputShadowDistanceOffset", p.shadowDistanceOffset * s);
    add("inputShadowBlurRadius", p.shadowBlurRadius * s);
    add("inputShadowRadius", p.shadowRadius * s);
    add("inputShadowColorMatrixBlack", p.shadowColorMatrixBlack);
    add("inputShadowColorMatrixWhite", p.shadowColorMatrixWhite);
    add("inputShadowColorMatrixSaturation", p.shadowColorMatrixSaturation);
    // Black at 30 % (hue, saturation and brightness 0 in any RGB space).
    add("inputShadowColorMatrixFillColor", GlassColor::rgb(GlassColorSpace::displayP3, 0, 0, 0, 0.3));
    add("inputShadowOpacity", p.shadowOpacity * s);
    add("inputShadowVibrancyContribution", p.shadowVibrancyContribution);
    add("inputBlurRadius", p.backdropBlurRadius);
    const auto rings = blurRingDistances(p);
    for (int i = 0; i < 5; ++i)
        in.push_back({QStringLiteral("inputBlurDistance%1").arg(i), rings[std::size_t(i)]});
    const double opacities[] = {p.blurOpacity0, p.blurOpacity1, p.blurOpacity2, p.blurOpacity3, p.blurOpacity4};
    for (int i = 0; i < 5; ++i)
        in.push_back({QStringLiteral("inputBlurOpacity%1").arg(i), opacities[i]});
    add("inputInnerRefractionAmount", p.innerRefractionAmount);
    add("inputInnerRefractionHeight", p.innerRefractionHeight);
    add("inputOuterRefractionAmount", p.outerRefractionAmount);
    add("inputOuterRefractionHeight", p.outerRefractionHeight);
    add("inputRefractionDistance0", p.refractionDistance0);
    add("inputRefractionDistance1", p.refractionDistance1);
    add("inputRefractionOpacity", p.refractionOpacity);
    if (p.aberrationAmount > 0 && p.aberrationHeight > 0) {
        add("inputAberrationAmount", p.aberrationAmount);
        add("inputAberrationHeight", p.aberrationHeight);
        add("inputAberrationOffset", p.aberrationOffset);
        add("inputAberrationAngle", p.aberrationAngle);
    }
    add("inputFaceOpacity", p.faceOpacity);
    add("inputFaceColorMatrixBlack", p.faceColorMatrixBlack);
    add("inputFaceColorMatrixWhite", p.faceColorMatrixWhite);
    add("inputFaceColorMatrixSaturation", p.faceColorMatrixSaturation);
    add("inputFaceColorMatrixFillColor", p.faceTint ? Value(*p.faceTint) : Value(NoValue{}));
    const double bleed = std::abs(p.bleedAmount);
    add("inputBleedAmount", p.innerRefractionAmount > 0 ? bleed : -bleed);
    add("inputBleedHeight", p.bleedHeight > 0 ? p.bleedHeight : bleed);
    add("inputBleedBlurRadius", p.bleedBlurRadius);
    add("inputBleedOpacity", p.bleedOpacity);
    add("inputBleedDistance0", p.bleedDistance0);
    add("inputBleedDistance1", p.bleedDistance1);
    add("inputBleedColorMatrixBlack", p.bleedColorMatrixBlack);
    add("inputBleedColorMatrixWhite", p.bleedColorMatrixWhite);
    add("inputBleedColorMatrixSaturation", p.bleedColorMatrixSaturation);
    add("inputBleedColorMatrixFillColor", NoValue{});
    add("inputBleedDarkenBlend", p.bleedDarkenBlend);
    add("inputSDRHoldingToneEnabled", 1);
    add("inputMaxHeadroom", 9999);
    add("inputSDRGradientDistance0", p.sdrGradientDistance0);
    add("inputSDRGradientDistance1", p.sdrGradientDistance1);
    add("inputSDRShadowOpacity", p.sdrShadowOpacity);
    return in;
}

std::optional<Value> find(const std::vector<Input>& inputs, const QString& key)
{
    for (const Input& i : inputs)
        if (i.key == key)
            return i.value;
    return std::nullopt;
}

Highlight highlight(const NativeGlassParams& p, int index)
{
    Highlight h;
    h.amount = p.highlightAmount;
    h.angle = index == 0 ? p.highlightAngle : p.highlightAngle + std::numbers::pi;
    h.color = index == 0 ? p.highlightColorA : p.highlightColorB;
    h.curvature = p.highlightCurvature;
    h.height = p.highlightHeight;
    h.spread = p.highlightSpread;
    return h;
}

const std::array<float, 20>& highlightColorMatrix()
{
    static const std::array<float, 20> m{2.6705f,  -1.1088f, -0.1117f, 0, 0.05f, //
                                         -0.3295f, 1.8914f,  -0.1119f, 0, 0.05f, //
                                         -0.3297f, -1.1084f, 2.8881f,  0, 0.05f, //
                                         0,        0,        0,        1, 0};
    return m;
}

std::optional<double> sanitizedSmoothness(std::optional<double> smoothness)
{
    if (smoothness && (!std::isfinite(*smoothness) || *smoothness < 0))
        return std::nullopt;
    return smoothness;
}

double sdfSmoothness(const NativeGlassParams& p, std::optional<double> override_)
{
    return override_ ? *override_ : p.sdfSmoothness;
}

double highlightSmoothness(std::optional<double> override_, double builtHeight)
{
    return override_ ? *override_ : 0.25 * builtHeight;
}

bool smoothnessChangeApplies(std::optional<double> previous, std::optional<double> next)
{
    if (!previous && !next)
        return false;
    if (previous && next)
        return !(std::abs(*previous - *next) < 0.01);
    return true;
}

bool shadowScaleChangeApplies(double previous, double next)
{
    return !(previous == next);
}

} // namespace tarvik::glass_filter
