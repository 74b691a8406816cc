#include "advanced_sections.h"

#include "glass/renderer/glass_blur_reach.h"
#include "settings-window/liquid/liquid_record_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {
using K = AdvancedRowKind;
using Sc = AdvancedRowScale;
constexpr AdvancedRowSpec row(std::string_view label, std::string_view field, K kind, double lower, double upper,
                              Sc scale, double step = 0, double fallback = 0, bool divider = false)
{
    return {label, field, kind, lower, upper, scale, step, fallback, divider};
}
constexpr double kDegPerRad = 180 / std::numbers::pi;
} // namespace

const std::array<AdvancedRowSpec, kAdvancedRowCount> kAdvancedRows{{
    row("Backdrop scale", "backdropScale", K::direct, 0.1, 1, Sc::linear),
    row("Lens zoom", "backdropZoom", K::fallback, 0.4, 1, Sc::linear, 0, 1),
    row("Backdrop blur", "backdropBlurRadius", K::direct, 0, 30, Sc::surface),
    row("Inner refraction", "innerRefractionAmount", K::direct, -120, 120, Sc::surface),
    row("Inner refr. height", "innerRefractionHeight", K::direct, 0, 120, Sc::surface, 1),
    row("Outer refraction", "outerRefractionAmount", K::direct, -120, 120, Sc::surface),
    row("Outer refr. height", "outerRefractionHeight", K::direct, 0, 120, Sc::surface, 1),
    row("SDF smoothness", "sdfSmoothness", K::direct, 0, 120, Sc::surface),
    row("Refraction opacity", "refractionOpacity", K::fallback, 0, 1, Sc::linear, 0, 1),
    row("Refraction stop 0", "refractionDistance0", K::fallback, -20, 0, Sc::surface, 0, -1),
    row("Refraction stop 1", "refractionDistance1", K::fallback, -20, 0, Sc::surface, 0, -0.5, true),
    row("Aberration amount", "aberrationAmount", K::fallback, 0, 20, Sc::surface, 0, 6),
    row("Aberration band", "aberrationHeight", K::fallback, 0, 120, Sc::surface, 1, 12),
    row("Aberration offset", "aberrationOffset", K::fallback, -20, 40, Sc::surface, 0, 1),
    row("Aberration angle (°)", "aberrationAngle", K::aberrationAngle, 0, 180, Sc::linear, 0, 90, true),
    row("Face levels black", "faceColorMatrixBlack", K::direct, -3, 3, Sc::surface),
    row("Face levels white", "faceColorMatrixWhite", K::direct, -3, 3, Sc::surface),
    row("Face saturation", "faceColorMatrixSaturation", K::direct, 0, 3, Sc::linear),
    row("Face opacity", "faceOpacity", K::direct, 0, 1, Sc::linear),
    row("Face tint", "faceTint", K::faceTint, 0, 0, Sc::linear, 0, 0, true),
    row("Bleed amount", "bleedAmount", K::direct, -120, 120, Sc::surface),
    row("Bleed opacity", "bleedOpacity", K::direct, 0, 1, Sc::linear),
    row("Bleed darken blend", "bleedDarkenBlend", K::direct, 0, 1, Sc::linear),
    row("Bleed height (0 = auto)", "bleedHeight", K::direct, 0, 120, Sc::surface, 1),
    row("Bleed blur radius", "bleedBlurRadius", K::direct, 0, 80, Sc::surface),
    row("Bleed levels black", "bleedColorMatrixBlack", K::fallback, -1, 1, Sc::linear, 0, 0),
    row("Bleed levels white", "bleedColorMatrixWhite", K::fallback, 0, 2, Sc::linear, 0, 0.5),
    row("Bleed saturation", "bleedColorMatrixSaturation", K::fallback, 0, 3, Sc::linear, 0, 1, true),
    row("Shadow amount", "shadowAmount", K::direct, 0, 60, Sc::surface),
    row("Shadow opacity", "shadowOpacity", K::direct, 0, 1, Sc::linear),
    row("Shadow blur radius", "shadowBlurRadius", K::fallback, 0, 80, Sc::surface, 0, 34),
    row("Shadow levels black", "shadowColorMatrixBlack", K::direct, -1, 1, Sc::linear),
    row("Shadow levels white", "shadowColorMatrixWhite", K::direct, 0.1, 2, Sc::linear),
    row("Shadow saturation", "shadowColorMatrixSaturation", K::direct, 0, 3, Sc::linear),
    row("Shadow vibrancy", "shadowVibrancyContribution", K::direct, 0, 1, Sc::linear),
    row("Shadow offset X", "shadowOffsetX", K::fallback, -40, 40, Sc::surface, 0, 0),
    row("Shadow offset Y", "shadowOffsetY", K::fallback, -40, 40, Sc::surface, 0, 8),
    row("Shadow height", "shadowHeight", K::fallback, 0, 120, Sc::surface, 1, 0),
    row("Shadow distance offset", "shadowDistanceOffset", K::fallback, -40, 40, Sc::surface, 0, 0),
    row("Shadow radius", "shadowRadius", K::fallback, 0, 120, Sc::surface, 0, 24, true),
    row("Rim amount", "highlightAmount", K::direct, 0, 2, Sc::linear),
    row("Rim curvature", "highlightCurvature", K::direct, 1, 3, Sc::linear),
    row("Rim height", "highlightHeight", K::direct, 0, 12, Sc::surface),
    row("Rim spread", "highlightSpread", K::direct, 0, 12, Sc::surface),
    row("Rim A angle (°)", "highlightAngle", K::highlightAngle, 0, 360, Sc::linear),
    row("Rim A color", "highlightColorA", K::color, 0, 0, Sc::linear),
    row("Rim B color", "highlightColorB", K::color, 0, 0, Sc::linear, 0, 0, true),
    row("Blur stop 0 distance", "0", K::blurDistance, 0, 0, Sc::surface),
    row("Blur stop 0 opacity", "blurOpacity0", K::direct, 0, 1, Sc::linear),
    row("Blur stop 1 distance", "1", K::blurDistance, 0, 0, Sc::surface),
    row("Blur stop 1 opacity", "blurOpacity1", K::direct, 0, 1, Sc::linear),
    row("Blur stop 2 distance", "2", K::blurDistance, 0, 0, Sc::surface),
    row("Blur stop 2 opacity", "blurOpacity2", K::direct, 0, 1, Sc::linear),
    row("Blur stop 3 distance", "3", K::blurDistance, 0, 0, Sc::surface),
    row("Blur stop 3 opacity", "blurOpacity3", K::fallback, 0, 1, Sc::linear, 0, 0.022),
    row("Blur stop 4 distance", "4", K::blurDistance, 0, 0, Sc::surface),
    row("Blur stop 4 opacity", "blurOpacity4", K::fallback, 0, 1, Sc::linear, 0, 0.146, true),
    row("SDR gradient dist. 0", "sdrGradientDistance0", K::direct, -1, 1, Sc::linear),
    row("SDR gradient dist. 1", "sdrGradientDistance1", K::direct, -1, 1, Sc::linear),
    row("SDR shadow opacity", "sdrShadowOpacity", K::direct, 0, 1, Sc::linear, 0, 0, true),
}};

namespace advanced_sections {

namespace {
int blurIndex(const AdvancedRowSpec& row)
{
    return std::clamp(row.field.empty() ? 0 : row.field[0] - '0', 0, 4);
}
} // namespace

GlassSliderScale surfaceScale(LiquidSurface surface)
{
    return surface == LiquidSurface::pane ? GlassSliderScale::asinh : GlassSliderScale::signedSquareRoot;
}

GlassSliderScale scale(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return row.scale == AdvancedRowScale::surface ? surfaceScale(surface) : GlassSliderScale::linear;
}

bool disabled(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return row.field == "backdropZoom" && surface != LiquidSurface::selectors;
}

std::pair<double, double> bounds(const AdvancedRowSpec& row, const LiquidGlassSettings& glass)
{
    if (row.kind != AdvancedRowKind::blurDistance)
        return {row.lower, row.upper};
    const int i = blurIndex(row);
    const double upper = -2 + 0.5 * i;
    const double deepest = deepestBlurDistance(glass.nativeParams());
    return {std::min(upper, deepest + 0.5 * i), upper};
}

double value(const AdvancedRowSpec& row, const LiquidGlassSettings& glass)
{
    switch (row.kind) {
    case AdvancedRowKind::blurDistance:
        return glass.sanitizedBlurDistances()[blurIndex(row)];
    case AdvancedRowKind::aberrationAngle:
        return glass.aberrationAngle ? *glass.aberrationAngle * kDegPerRad : row.fallback;
    case AdvancedRowKind::highlightAngle:
        return glass.highlightAngle * kDegPerRad;
    case AdvancedRowKind::direct:
    case AdvancedRowKind::fallback:
        return liquid_fields::number(glass, row.field).value_or(row.fallback);
    case AdvancedRowKind::faceTint:
    case AdvancedRowKind::color:
        break;
    }
    return 0;
}

double resetValue(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return value(row, LiquidGlassSettings::defaults(surface));
}

std::optional<LiquidGlassSettings> written(const AdvancedRowSpec& row, LiquidGlassSettings glass, double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    if (row.step > 0)
        v = glass_rows::stepped(v, row.step);
    switch (row.kind) {
    case AdvancedRowKind::blurDistance: {
        const std::array<double, 5> stops = glass.sanitizedBlurDistances();
        std::vector<double> list(stops.begin(), stops.end());
        list[blurIndex(row)] = v;
        glass.blurDistances = std::move(list);
        return glass;
    }
    case AdvancedRowKind::aberrationAngle:
        glass.aberrationAngle = v / kDegPerRad;
        return glass;
    case AdvancedRowKind::highlightAngle:
        glass.highlightAngle = v / kDegPerRad;
        return glass;
    case AdvancedRowKind::direct:
    case AdvancedRowKind::fallback: {
        if (!liquid_fields::withNumber(glass, row.field, [&](auto& member) { member = v; }))
            return std::nullopt;
        return glass;
    }
    case AdvancedRowKind::faceTint:
    case AdvancedRowKind::color:
        break;
    }
    return std::nullopt;
}

} // namespace advanced_sections

} // namespace tarvik
