/*
 * Holds two parallel tables of JSON text, one with complete glass settings and one with dial
 * positions, keyed by the same three surface names. Each table is decoded as a whole on its first
 * request and then kept for the life of the program; defaults() hands out copies from it. The
 * derivation reads both tables as a pair, taking the dial record as the neutral position and the
 * full record as the value reached there, so a change to an entry in one table has to be weighed
 * against its partner in the other.
 */
#include "glass/renderer/glass_presets.h"
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"

// The built-in looks, kept as the stored JSON form (keys sorted) so they read exactly as
// a record written by the settings store would.

namespace tarvik {

namespace {
// These numbers are the references that the dial curves pass through, and a value outside a dial's
// usual range widens that range. The selectors' sdfSmoothness of 32 lies above the scaled limit of
// about 16.5, for example, so thickness cannot raise it further. Signs matter too: bleedAmount is
// negative for floatables and pane but positive for selectors. Some keys appear only where needed,
// such as shadowHeight in the pane. A typing error in a text shows up at run time, as a missing
// entry, and not when compiling.
constexpr glass_presets::Text kGlassPresets[] = {
    {"floatables", R"json({
    "aberrationAmount": 4,
    "aberrationHeight": 5,
    "aberrationOffset": 0.5,
    "backdropBlurRadius": 4,
    "backdropScale": 1,
    "bleedAmount": -36.205359071243954,
    "bleedBlurRadius": 1.03443883060697,
    "bleedDarkenBlend": 0,
    "bleedDistance0": 1,
    "bleedDistance1": 0,
    "bleedHeight": 25.86097076517425,
    "bleedOpacity": 1,
    "blurDistances": [-25,-20,-5,-2.5,0],
    "blurOpacity0": 0.025,
    "blurOpacity1": 0.1,
    "blurOpacity2": 0.25,
    "blurOpacity3": 0.75,
    "blurOpacity4": 1,
    "faceColorMatrixBlack": 0.075,
    "faceColorMatrixSaturation": 1.75,
    "faceColorMatrixWhite": 1.5045167183118688,
    "faceOpacity": 0.9,
    "faceTint": {"a":0.3,"b":0.4423642158508301,"g":0.14053261280059814,"r":0.2976821959018707,"space":"extendedP3"},
    "faceTintEnabled": true,
    "highlightAmount": 0.75,
    "highlightAngle": 2.5307274153917776,
    "highlightColorA": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "highlightColorB": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "highlightCurvature": 1,
    "highlightHeight": 1,
    "highlightSpread": 2.75,
    "innerRefractionAmount": -15,
    "innerRefractionHeight": 10,
    "outerRefractionAmount": 15,
    "outerRefractionHeight": 15,
    "sdfSmoothness": 9.639744696072354,
    "sdrGradientDistance0": 1,
    "sdrGradientDistance1": 1,
    "sdrShadowOpacity": 0,
    "shadowAmount": 1.6924164047241208,
    "shadowBlurRadius": 2,
    "shadowColorMatrixBlack": -0.05,
    "shadowColorMatrixSaturation": 3,
    "shadowColorMatrixWhite": 1,
    "shadowOffsetY": -8,
    "shadowOpacity": 0.375,
    "shadowRadius": 6,
    "shadowVibrancyContribution": 0
})json"},
    {"pane", R"json({
    "aberrationAmount": 3,
    "aberrationAngle": 1.5707963267948966,
    "aberrationHeight": 18,
    "aberrationOffset": 2,
    "backdropBlurRadius": 5,
    "backdropScale": 1,
    "bleedAmount": -70,
    "bleedBlurRadius": 2,
    "bleedColorMatrixBlack": 0,
    "bleedColorMatrixSaturation": 2,
    "bleedColorMatrixWhite": 0.5,
    "bleedDarkenBlend": 0,
    "bleedDistance0": 1,
    "bleedDistance1": 0,
    "bleedHeight": 36,
    "bleedOpacity": 1,
    "blurDistances": [-46,-40,-10,-10,0],
    "blurOpacity0": 0.025,
    "blurOpacity1": 0.1,
    "blurOpacity2": 0.25,
    "blurOpacity3": 0.75,
    "blurOpacity4": 1,
    "faceColorMatrixBlack": 0.05,
    "faceColorMatrixSaturation": 1.5,
    "faceColorMatrixWhite": 0.8,
    "faceOpacity": 1,
    "faceTint": {"a":0.05,"b":1,"g":0.2,"r":0.63,"space":"srgb"},
    "faceTintEnabled": true,
    "highlightAmount": 0.95,
    "highlightAngle": 2.356194490192345,
    "highlightColorA": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "highlightColorB": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "highlightCurvature": 1,
    "highlightHeight": 1,
    "highlightSpread": 4,
    "innerRefractionAmount": -70,
    "innerRefractionHeight": 35,
    "outerRefractionAmount": 70,
    "outerRefractionHeight": 35,
    "sdfSmoothness": 16,
    "sdrGradientDistance0": 1,
    "sdrGradientDistance1": 1,
    "sdrShadowOpacity": 0,
    "shadowAmount": 35,
    "shadowBlurRadius": 16,
    "shadowColorMatrixBlack": -0.4,
    "shadowColorMatrixSaturation": 3,
    "shadowColorMatrixWhite": 1.25,
    "shadowDistanceOffset": 0,
    "shadowHeight": 35,
    "shadowOffsetY": -20,
    "shadowOpacity": 0.3,
    "shadowRadius": 32,
    "shadowVibrancyContribution": 1
})json"},
    {"selectors", R"json({
    "aberrationAmount": 0,
    "aberrationAngle": 1.5707963267948966,
    "aberrationHeight": 0,
    "aberrationOffset": 0,
    "backdropBlurRadius": 0,
    "backdropScale": 1,
    "bleedAmount": 10,
    "bleedBlurRadius": 1,
    "bleedDarkenBlend": 1,
    "bleedDistance0": 1,
    "bleedDistance1": 0,
    "bleedHeight": 24,
    "bleedOpacity": 1,
    "blurDistances": [-10,-7.214285714285714,-4.5,-0.21428571428571427,0],
    "blurOpacity0": 0,
    "blurOpacity1": 0.9,
    "blurOpacity2": 1,
    "blurOpacity3": 1,
    "blurOpacity4": 1,
    "faceColorMatrixBlack": 0.075,
    "faceColorMatrixSaturation": 1.75,
    "faceColorMatrixWhite": 1,
    "faceOpacity": 0.9,
    "faceTint": {"a":0.15,"b":0.4588235294117647,"g":0.12941176470588237,"r":0.3215686274509804,"space":"srgb"},
    "faceTintEnabled": true,
    "highlightAmount": 0.9,
    "highlightAngle": 0.6108652381980153,
    "highlightColorA": {"a":1,"b":1,"g":1,"r":1,"space":"srgb"},
    "highlightColorB": {"a":1,"b":1,"g":1,"r":1,"space":"srgb"},
    "highlightCurvature": 1.5,
    "highlightHeight": 1,
    "highlightSpread": 0.975,
    "innerRefractionAmount": -20,
    "innerRefractionHeight": 10,
    "outerRefractionAmount": -24,
    "outerRefractionHeight": 5,
    "sdfSmoothness": 32,
    "sdrGradientDistance0": 1,
    "sdrGradientDistance1": 1,
    "sdrShadowOpacity": 0,
    "shadowAmount": 4.384242700033447,
    "shadowBlurRadius": 2.981285036022744,
    "shadowColorMatrixBlack": 0,
    "shadowColorMatrixSaturation": 1,
    "shadowColorMatrixWhite": 1,
    "shadowOffsetY": -8,
    "shadowOpacity": 0.1349375,
    "shadowRadius": 4,
    "shadowVibrancyContribution": 0
})json"},
};

// Each number is the dial position at which the full record's values apply. Moving one shifts the
// whole curve even though the reference stays put. Frost and shadow are neutral at 0, so these
// dials can only lead from the reference towards the high end: the pane's shadowAmount runs from
// 35 to 50. The tint and rimColor repeat faceTint and the highlight colours of the same surface,
// because the derivation replaces those with the dial record's colours; if they differed, neutral
// dials would no longer reproduce the built-in look.
constexpr glass_presets::Text kBasicPresets[] = {
    {"floatables", R"json({
    "advancedMode": false,
    "colorSpill": 0.63,
    "frost": 0,
    "refraction": 0.46,
    "rimColor": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "rimLight": 0.75,
    "shadow": 0,
    "thickness": 0.62,
    "tint": {"a":0.3,"b":0.4423642158508301,"g":0.14053261280059814,"r":0.2976821959018707,"space":"extendedP3"},
    "vibrancy": 0.3
})json"},
    {"pane", R"json({
    "advancedMode": false,
    "colorSpill": 0.63,
    "frost": 0,
    "refraction": 0.46,
    "rimColor": {"a":1,"b":1.0000001192092896,"g":1.0000001192092896,"r":0.9999999403953552,"space":"extendedP3"},
    "rimLight": 0.75,
    "shadow": 0,
    "thickness": 0.62,
    "tint": {"a":0.05,"b":1,"g":0.2,"r":0.63,"space":"srgb"},
    "vibrancy": 0.3
})json"},
    {"selectors", R"json({
    "advancedMode": false,
    "chromaticAberration": 0,
    "colorSpill": 0.63,
    "frost": 0,
    "refraction": 0.46,
    "rimColor": {"a":1,"b":1,"g":1,"r":1,"space":"srgb"},
    "rimLight": 0.75,
    "shadow": 0,
    "thickness": 0.62,
    "tint": {"a":0.15,"b":0.4588235294117647,"g":0.12941176470588237,"r":0.3215686274509804,"space":"srgb"},
    "vibrancy": 0.3
})json"},
};

} // namespace

// The map holds just the surfaces that have a text of their own and decoded well, so a direct
// search must allow for a miss; defaults() does that already.
const std::map<QString, LiquidGlassSettings>& LiquidGlassSettings::presets()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // decoding waits until the first call instead of running during program start. The returned
    // reference stays valid because the map is not changed afterwards.
    static const auto table = glass_presets::decodeTable<LiquidGlassSettings>(kGlassPresets);
    return table;
}

// Returns a copy, so a caller may edit the record without altering the built-in look for others. A
// surface name absent from the table yields the floatables record.
LiquidGlassSettings LiquidGlassSettings::defaults(LiquidSurface surface)
{
    return glass_presets::lookup(presets(), surface);
}

// Uses the same keys as the full settings, which lets one surface value select a matching pair
// from the two tables.
const std::map<QString, LiquidBasicSettings>& LiquidBasicSettings::presets()
{
    // Decoded separately from the full settings: an entry lost here does not remove its partner
    // there, and the lookup would then pair the surface's own reference with the floatables dials.
    static const auto table = glass_presets::decodeTable<LiquidBasicSettings>(kBasicPresets);
    return table;
}

// Supplies the neutral dials for the derivation. Feeding this record back through glassSettings()
// for the same surface puts the mapped dials at their neutral points.
LiquidBasicSettings LiquidBasicSettings::defaults(LiquidSurface surface)
{
    return glass_presets::lookup(presets(), surface);
}

} // namespace tarvik
