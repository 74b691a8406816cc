/*
 * Defines the Advanced editor's rows as one constant table, and reads, bounds and writes a glass
 * record through it. A row's kind picks the path: plain numbers go by field name through
 * liquid_fields, angles are converted between radians and degrees, and blur stops index the
 * sanitised distance list. Values pass in and out in the units the row shows. No state is kept
 * here: the caller hands in a record and stores the changed copy it gets back.
 */
#include "advanced_sections.h"

#include "glass/renderer/glass_blur_reach.h"
#include "settings-window/liquid/liquid_record_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {
using AdvKind = AdvancedRowKind;
using AdvScale = AdvancedRowScale;
// The trailing arguments are positional: after the scale come step, fallback and divider. A row
// that needs only a fallback still has to spell out step 0, so `0, 1` means no step and a fallback
// of 1.
constexpr AdvancedRowSpec advancedSpec(std::string_view label, std::string_view field, AdvKind kind, double lower,
                                       double upper, AdvScale scale, double step = 0, double fallback = 0, bool divider = false)
{
    return {label, field, kind, lower, upper, scale, step, fallback, divider};
}
// Degrees in one radian. Reads multiply by it and writes divide, so 90 in a row is stored as π/2.
constexpr double kAdvancedDegPerRad = 180 / std::numbers::pi;
} // namespace

// The array size is fixed by kAdvancedRowCount, so adding or removing a row means changing that
// count too: missing entries would become zeroed rows with an empty field. For direct and fallback
// rows the field string is the lookup key; if liquid_fields finds no number under it, the row
// reads as its fallback and cannot be written. Blur distance rows carry 0 for both bounds because
// bounds() computes theirs.
const std::array<AdvancedRowSpec, kAdvancedRowCount> kAdvancedRows{{
    advancedSpec("Backdrop scale", "backdropScale", AdvKind::direct, 0.1, 1, AdvScale::linear),
    advancedSpec("Lens zoom", "backdropZoom", AdvKind::fallback, 0.4, 1, AdvScale::linear, 0, 1),
    advancedSpec("Backdrop blur", "backdropBlurRadius", AdvKind::direct, 0, 30, AdvScale::surface),
    advancedSpec("Inner refraction", "innerRefractionAmount", AdvKind::direct, -120, 120, AdvScale::surface),
    advancedSpec("Inner refr. height", "innerRefractionHeight", AdvKind::direct, 0, 120, AdvScale::surface, 1),
    advancedSpec("Outer refraction", "outerRefractionAmount", AdvKind::direct, -120, 120, AdvScale::surface),
    advancedSpec("Outer refr. height", "outerRefractionHeight", AdvKind::direct, 0, 120, AdvScale::surface, 1),
    advancedSpec("SDF smoothness", "sdfSmoothness", AdvKind::direct, 0, 120, AdvScale::surface),
    advancedSpec("Refraction opacity", "refractionOpacity", AdvKind::fallback, 0, 1, AdvScale::linear, 0, 1),
    advancedSpec("Refraction stop 0", "refractionDistance0", AdvKind::fallback, -20, 0, AdvScale::surface, 0, -1),
    advancedSpec("Refraction stop 1", "refractionDistance1", AdvKind::fallback, -20, 0, AdvScale::surface, 0, -0.5, true),
    advancedSpec("Aberration amount", "aberrationAmount", AdvKind::fallback, 0, 20, AdvScale::surface, 0, 6),
    advancedSpec("Aberration band", "aberrationHeight", AdvKind::fallback, 0, 120, AdvScale::surface, 1, 12),
    advancedSpec("Aberration offset", "aberrationOffset", AdvKind::fallback, -20, 40, AdvScale::surface, 0, 1),
    advancedSpec("Aberration angle (°)", "aberrationAngle", AdvKind::aberrationAngle, 0, 180, AdvScale::linear, 0, 90, true),
    advancedSpec("Face levels black", "faceColorMatrixBlack", AdvKind::direct, -3, 3, AdvScale::surface),
    advancedSpec("Face levels white", "faceColorMatrixWhite", AdvKind::direct, -3, 3, AdvScale::surface),
    advancedSpec("Face saturation", "faceColorMatrixSaturation", AdvKind::direct, 0, 3, AdvScale::linear),
    advancedSpec("Face opacity", "faceOpacity", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Face tint", "faceTint", AdvKind::faceTint, 0, 0, AdvScale::linear, 0, 0, true),
    advancedSpec("Bleed amount", "bleedAmount", AdvKind::direct, -120, 120, AdvScale::surface),
    advancedSpec("Bleed opacity", "bleedOpacity", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Bleed darken blend", "bleedDarkenBlend", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Bleed height (0 = auto)", "bleedHeight", AdvKind::direct, 0, 120, AdvScale::surface, 1),
    advancedSpec("Bleed blur radius", "bleedBlurRadius", AdvKind::direct, 0, 80, AdvScale::surface),
    advancedSpec("Bleed levels black", "bleedColorMatrixBlack", AdvKind::fallback, -1, 1, AdvScale::linear, 0, 0),
    advancedSpec("Bleed levels white", "bleedColorMatrixWhite", AdvKind::fallback, 0, 2, AdvScale::linear, 0, 0.5),
    advancedSpec("Bleed saturation", "bleedColorMatrixSaturation", AdvKind::fallback, 0, 3, AdvScale::linear, 0, 1, true),
    advancedSpec("Shadow amount", "shadowAmount", AdvKind::direct, 0, 60, AdvScale::surface),
    advancedSpec("Shadow opacity", "shadowOpacity", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Shadow blur radius", "shadowBlurRadius", AdvKind::fallback, 0, 80, AdvScale::surface, 0, 34),
    advancedSpec("Shadow levels black", "shadowColorMatrixBlack", AdvKind::direct, -1, 1, AdvScale::linear),
    advancedSpec("Shadow levels white", "shadowColorMatrixWhite", AdvKind::direct, 0.1, 2, AdvScale::linear),
    advancedSpec("Shadow saturation", "shadowColorMatrixSaturation", AdvKind::direct, 0, 3, AdvScale::linear),
    advancedSpec("Shadow vibrancy", "shadowVibrancyContribution", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Shadow offset X", "shadowOffsetX", AdvKind::fallback, -40, 40, AdvScale::surface, 0, 0),
    advancedSpec("Shadow offset Y", "shadowOffsetY", AdvKind::fallback, -40, 40, AdvScale::surface, 0, 8),
    advancedSpec("Shadow height", "shadowHeight", AdvKind::fallback, 0, 120, AdvScale::surface, 1, 0),
    advancedSpec("Shadow distance offset", "shadowDistanceOffset", AdvKind::fallback, -40, 40, AdvScale::surface, 0, 0),
    advancedSpec("Shadow radius", "shadowRadius", AdvKind::fallback, 0, 120, AdvScale::surface, 0, 24, true),
    advancedSpec("Rim amount", "highlightAmount", AdvKind::direct, 0, 2, AdvScale::linear),
    advancedSpec("Rim curvature", "highlightCurvature", AdvKind::direct, 1, 3, AdvScale::linear),
    advancedSpec("Rim height", "highlightHeight", AdvKind::direct, 0, 12, AdvScale::surface),
    advancedSpec("Rim spread", "highlightSpread", AdvKind::direct, 0, 12, AdvScale::surface),
    advancedSpec("Rim A angle (°)", "highlightAngle", AdvKind::highlightAngle, 0, 360, AdvScale::linear),
    advancedSpec("Rim A color", "highlightColorA", AdvKind::color, 0, 0, AdvScale::linear),
    advancedSpec("Rim B color", "highlightColorB", AdvKind::color, 0, 0, AdvScale::linear, 0, 0, true),
    advancedSpec("Blur stop 0 distance", "0", AdvKind::blurDistance, 0, 0, AdvScale::surface),
    advancedSpec("Blur stop 0 opacity", "blurOpacity0", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Blur stop 1 distance", "1", AdvKind::blurDistance, 0, 0, AdvScale::surface),
    advancedSpec("Blur stop 1 opacity", "blurOpacity1", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Blur stop 2 distance", "2", AdvKind::blurDistance, 0, 0, AdvScale::surface),
    advancedSpec("Blur stop 2 opacity", "blurOpacity2", AdvKind::direct, 0, 1, AdvScale::linear),
    advancedSpec("Blur stop 3 distance", "3", AdvKind::blurDistance, 0, 0, AdvScale::surface),
    advancedSpec("Blur stop 3 opacity", "blurOpacity3", AdvKind::fallback, 0, 1, AdvScale::linear, 0, 0.022),
    advancedSpec("Blur stop 4 distance", "4", AdvKind::blurDistance, 0, 0, AdvScale::surface),
    advancedSpec("Blur stop 4 opacity", "blurOpacity4", AdvKind::fallback, 0, 1, AdvScale::linear, 0, 0.146, true),
    advancedSpec("SDR gradient dist. 0", "sdrGradientDistance0", AdvKind::direct, -1, 1, AdvScale::linear),
    advancedSpec("SDR gradient dist. 1", "sdrGradientDistance1", AdvKind::direct, -1, 1, AdvScale::linear),
    advancedSpec("SDR shadow opacity", "sdrShadowOpacity", AdvKind::direct, 0, 1, AdvScale::linear, 0, 0, true),
}};

namespace advanced_sections {

namespace {
// The field's first character is the stop: "3" gives 3. An empty field gives 0, and the clamp
// keeps any other character within the five stops, so the result can index the distance list
// directly.
int advancedBlurIndex(const AdvancedRowSpec& row)
{
    return std::clamp(row.field.empty() ? 0 : row.field[0] - '0', 0, 4);
}
} // namespace

GlassSliderScale surfaceScale(LiquidSurface surface)
{
    return surface == LiquidSurface::pane ? GlassSliderScale::asinh : GlassSliderScale::signedSquareRoot;
}

// A row marked linear ignores the surface; the others take asinh on the pane and the signed square
// root elsewhere.
GlassSliderScale scale(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return row.scale == AdvancedRowScale::surface ? surfaceScale(surface) : GlassSliderScale::linear;
}

// The row is recognised by its field string, so renaming that field in the table means renaming it
// here as well, or the row would be enabled on every surface.
bool disabled(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return row.field == "backdropZoom" && surface != LiquidSurface::selectors;
}

std::pair<double, double> bounds(const AdvancedRowSpec& row, const LiquidGlassSettings& glass)
{
    if (row.kind != AdvancedRowKind::blurDistance)
        return {row.lower, row.upper};
    const int i = advancedBlurIndex(row);
    // Each stop's upper end lies 0.5 above the one before: -2 for stop 0, -1 for stop 2, 0 for
    // stop 4.
    const double upper = -2 + 0.5 * i;
    const double deepest = deepestBlurDistance(glass.nativeParams());
    // The lower end shifts by the same 0.5 per stop: a deepest distance of -20 gives stop 2 the
    // range -19 to -1. A shallow one could pass the upper end, so the minimum keeps the pair
    // ordered: with -1, stop 2 would start at 0 and is held to -1, an empty range.
    return {std::min(upper, deepest + 0.5 * i), upper};
}

double value(const AdvancedRowSpec& row, const LiquidGlassSettings& glass)
{
    switch (row.kind) {
    case AdvancedRowKind::blurDistance:
        // Reads the sanitised array rather than the stored list, so all five stops are there to
        // index.
        return glass.sanitizedBlurDistances()[advancedBlurIndex(row)];
    case AdvancedRowKind::aberrationAngle:
        // The fallback is already in degrees, so only a stored angle is converted: π/4 shows as
        // 45, an unset angle as 90.
        return glass.aberrationAngle ? *glass.aberrationAngle * kAdvancedDegPerRad : row.fallback;
    case AdvancedRowKind::highlightAngle:
        return glass.highlightAngle * kAdvancedDegPerRad;
    case AdvancedRowKind::direct:
    case AdvancedRowKind::fallback:
        // For direct rows the fallback is 0, as the table gives them no other.
        return liquid_fields::number(glass, row.field).value_or(row.fallback);
    case AdvancedRowKind::faceTint:
    case AdvancedRowKind::color:
        break;
    }
    // Only the tint and colour rows get here, and they have no number to show. Naming their cases
    // instead of using a default lets a compiler that checks enum switches point out a kind added
    // later.
    return 0;
}

// Going through value() gives the result in the row's own units, with the fallback where the
// built-in record leaves the field unset.
double resetValue(const AdvancedRowSpec& row, LiquidSurface surface)
{
    return value(row, LiquidGlassSettings::defaults(surface));
}

// `glass` is the function's own copy, so the caller's record stays as it was until the result is
// stored. `v` is in the units the row shows and is not clamped to bounds() here.
std::optional<LiquidGlassSettings> written(const AdvancedRowSpec& row, LiquidGlassSettings glass, double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // Snaps in shown units, before any conversion: with step 1, 11.6 is stored as 12.
    if (row.step > 0)
        v = glass_rows::stepped(v, row.step);
    switch (row.kind) {
    case AdvancedRowKind::blurDistance: {
        // The whole sanitised list is written back, not just one stop, so the other four are
        // stored with the values their rows already show.
        const std::array<double, 5> stops = glass.sanitizedBlurDistances();
        std::vector<double> list(stops.begin(), stops.end());
        list[advancedBlurIndex(row)] = v;
        glass.blurDistances = std::move(list);
        return glass;
    }
    case AdvancedRowKind::aberrationAngle:
        glass.aberrationAngle = v / kAdvancedDegPerRad;
        return glass;
    case AdvancedRowKind::highlightAngle:
        glass.highlightAngle = v / kAdvancedDegPerRad;
        return glass;
    case AdvancedRowKind::direct:
    case AdvancedRowKind::fallback: {
        // The lambda is generic because the member may be a double or an optional double, and
        // assigning `v` sets either. When no number field matches, the caller gets nothing instead
        // of an unchanged record that looks written.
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
