/*
 * Carries the full look of a glass surface as a plain value that can be copied, compared, hashed
 * and listed field by field for the JSON codec. A look starts from the initialisers here, from
 * defaults() by surface or from presets() by name, and goes to the renderer as the block
 * nativeParams() returns. Cleaning up the blur distances and scaling by height are left to const
 * methods that return new values, so neither changes what is stored or compared. A new parameter
 * needs both a member and an entry in fields(), since the defaulted comparison picks up members by
 * itself but the table does not.
 */
#pragma once

#include "glass/renderer/glass_color.h"
#include "glass/renderer/liquid_surface.h"
#include "codec/json_codec.h"
#include "glass/renderer/native_glass_params.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace tarvik {

// The full look of one glass surface. Angles are in radians. An unset optional leaves
// the renderer to use its own built-in value for that parameter.
struct LiquidGlassSettings {
    // With no constructor declared the struct is an aggregate, so the order of the members is also
    // the order of positional initialisation: moving one would shift the values given that way.
    double backdropScale = 1;
    std::optional<double> backdropZoom;
    double backdropBlurRadius = 4;
    // Inner and outer refraction start as a mirrored pair: equal strength with opposite signs (-70
    // and 70), over the same height of 35.
    double innerRefractionAmount = -70;
    double innerRefractionHeight = 35;
    double outerRefractionAmount = 70;
    double outerRefractionHeight = 35;
    std::optional<double> refractionDistance0;
    std::optional<double> refractionDistance1;
    std::optional<double> refractionOpacity;
    double faceColorMatrixBlack = 0.05;
    double faceColorMatrixWhite = 0.8;
    double faceColorMatrixSaturation = 1.5;
    double faceOpacity = 1;
    bool faceTintEnabled = true;
    GlassRGBA faceTint{0.63, 0.2, 1, 0.05, GlassRGBA::Space::srgb};
    double bleedAmount = -70;
    double bleedOpacity = 1;
    double bleedDarkenBlend = 0;
    double bleedHeight = 45; // 0 means automatic
    double bleedBlurRadius = 3;
    double bleedDistance0 = 1;
    double bleedDistance1 = 0;
    // Each of the bleed's three colour matrix values can be left to the renderer on its own, while
    // the face and shadow matrices are plain numbers and so always carry a value.
    std::optional<double> bleedColorMatrixBlack;
    std::optional<double> bleedColorMatrixWhite;
    std::optional<double> bleedColorMatrixSaturation;
    double shadowAmount = 0;
    double shadowOpacity = 0.4;
    // Starts set to 0, which is not the same as unset: 0 is a stored radius, while clearing the
    // optional hands the choice back to the renderer.
    std::optional<double> shadowBlurRadius = 0;
    double shadowColorMatrixBlack = 0;
    double shadowColorMatrixWhite = 1;
    double shadowColorMatrixSaturation = 1;
    double shadowVibrancyContribution = 0;
    std::optional<double> shadowOffsetX;
    std::optional<double> shadowOffsetY;
    std::optional<double> shadowHeight;
    std::optional<double> shadowDistanceOffset;
    std::optional<double> shadowRadius;
    double highlightAmount = 0.9;
    double highlightCurvature = 1;
    double highlightHeight = 1;
    double highlightSpread = 8.5;
    // About 35 degrees: 0.61091162 * 180 / pi is roughly 35.003.
    double highlightAngle = 0.61091162;
    GlassRGBA highlightColorA{1, 1, 1, 0.9, GlassRGBA::Space::srgb};
    GlassRGBA highlightColorB{1, 1, 1, 0.9, GlassRGBA::Space::srgb};
    double sdfSmoothness = 16;
    double blurOpacity0 = 0.12;
    double blurOpacity1 = 0.112;
    double blurOpacity2 = 0.087;
    // The last two opacities can be cleared but start set to 1; the first three are plain numbers
    // and cannot be left to the renderer.
    std::optional<double> blurOpacity3 = 1;
    std::optional<double> blurOpacity4 = 1;
    // Any count is kept as stored; consumers go through sanitizedBlurDistances().
    std::optional<std::vector<double>> blurDistances;
    double sdrGradientDistance0 = 1;
    double sdrGradientDistance1 = 1;
    double sdrShadowOpacity = 0;
    // The aberration values all start set. Clearing one selects the renderer's own value for it,
    // so turning an effect down means storing a number, not resetting the optional.
    std::optional<double> aberrationAmount = 3;
    std::optional<double> aberrationHeight = 18;
    std::optional<double> aberrationOffset = 5;
    // A quarter of pi, which is 45 degrees.
    std::optional<double> aberrationAngle = 0.7853981633974483;

    // Compares member by member and exactly, with no tolerance. An unset optional differs from one
    // holding 0, and a NaN anywhere makes a value unequal even to its own copy. Blur distances are
    // compared as stored, so two looks can differ here and still give the same
    // sanitizedBlurDistances().
    bool operator==(const LiquidGlassSettings&) const = default;

    // The five blur-ring distances, rising to at most 0 with neighbours at least 0.5
    // apart; the built-in list when the stored one is unset, not five long or not finite.
    std::array<double, 5> sanitizedBlurDistances() const;

    // The parameter block the renderer applies; the stored zoom is kept.
    NativeGlassParams nativeParams() const;
    // The same with its size-like values scaled by sqrt(height / 42), the height taken
    // within 10.5...157 points (a NaN or negative height as 10.5).
    NativeGlassParams nativeParams(double height) const;
    // The 23 fields the height scales.
    static const std::array<NativeGlassParams::Number, 23>& heightScaledFields();

    // The built-in look of a surface. Secondary and track share the floatables look.
    static LiquidGlassSettings defaults(LiquidSurface surface);
    // The decoded built-in table, by raw surface name ("floatables", "pane", "selectors").
    static const std::map<QString, LiquidGlassSettings>& presets();

    // Pairs each JSON key with the member it stands for. The keys are the stored names: change one
    // and data written under the old key no longer matches it, whereas a member can be renamed
    // freely as long as its key stays. A member left out here would still count in operator== but
    // be unknown to whatever walks this table.
    static constexpr auto fields()
    {
        using S = LiquidGlassSettings;
        // The member pointers differ in type (double, bool, colour, and optionals of a number or a
        // list), so the entries go into a tuple, which keeps each type, and not into an array.
        return std::tuple{
            json::field("backdropScale", &S::backdropScale),
            json::field("backdropZoom", &S::backdropZoom),
            json::field("backdropBlurRadius", &S::backdropBlurRadius),
            json::field("innerRefractionAmount", &S::innerRefractionAmount),
            json::field("innerRefractionHeight", &S::innerRefractionHeight),
            json::field("outerRefractionAmount", &S::outerRefractionAmount),
            json::field("outerRefractionHeight", &S::outerRefractionHeight),
            json::field("refractionDistance0", &S::refractionDistance0),
            json::field("refractionDistance1", &S::refractionDistance1),
            json::field("refractionOpacity", &S::refractionOpacity),
            json::field("faceColorMatrixBlack", &S::faceColorMatrixBlack),
            json::field("faceColorMatrixWhite", &S::faceColorMatrixWhite),
            json::field("faceColorMatrixSaturation", &S::faceColorMatrixSaturation),
            json::field("faceOpacity", &S::faceOpacity),
            json::field("faceTintEnabled", &S::faceTintEnabled),
            json::field("faceTint", &S::faceTint),
            json::field("bleedAmount", &S::bleedAmount),
            json::field("bleedOpacity", &S::bleedOpacity),
            json::field("bleedDarkenBlend", &S::bleedDarkenBlend),
            json::field("bleedHeight", &S::bleedHeight),
            json::field("bleedBlurRadius", &S::bleedBlurRadius),
            json::field("bleedDistance0", &S::bleedDistance0),
            json::field("bleedDistance1", &S::bleedDistance1),
            json::field("bleedColorMatrixBlack", &S::bleedColorMatrixBlack),
            json::field("bleedColorMatrixWhite", &S::bleedColorMatrixWhite),
            json::field("bleedColorMatrixSaturation", &S::bleedColorMatrixSaturation),
            json::field("shadowAmount", &S::shadowAmount),
            json::field("shadowOpacity", &S::shadowOpacity),
            json::field("shadowBlurRadius", &S::shadowBlurRadius),
            json::field("shadowColorMatrixBlack", &S::shadowColorMatrixBlack),
            json::field("shadowColorMatrixWhite", &S::shadowColorMatrixWhite),
            json::field("shadowColorMatrixSaturation", &S::shadowColorMatrixSaturation),
            json::field("shadowVibrancyContribution", &S::shadowVibrancyContribution),
            json::field("shadowOffsetX", &S::shadowOffsetX),
            json::field("shadowOffsetY", &S::shadowOffsetY),
            json::field("shadowHeight", &S::shadowHeight),
            json::field("shadowDistanceOffset", &S::shadowDistanceOffset),
            json::field("shadowRadius", &S::shadowRadius),
            json::field("highlightAmount", &S::highlightAmount),
            json::field("highlightCurvature", &S::highlightCurvature),
            json::field("highlightHeight", &S::highlightHeight),
            json::field("highlightSpread", &S::highlightSpread),
            json::field("highlightAngle", &S::highlightAngle),
            json::field("highlightColorA", &S::highlightColorA),
            json::field("highlightColorB", &S::highlightColorB),
            json::field("sdfSmoothness", &S::sdfSmoothness),
            json::field("blurOpacity0", &S::blurOpacity0),
            json::field("blurOpacity1", &S::blurOpacity1),
            json::field("blurOpacity2", &S::blurOpacity2),
            json::field("blurOpacity3", &S::blurOpacity3),
            json::field("blurOpacity4", &S::blurOpacity4),
            json::field("blurDistances", &S::blurDistances),
            json::field("sdrGradientDistance0", &S::sdrGradientDistance0),
            json::field("sdrGradientDistance1", &S::sdrGradientDistance1),
            json::field("sdrShadowOpacity", &S::sdrShadowOpacity),
            json::field("aberrationAmount", &S::aberrationAmount),
            json::field("aberrationHeight", &S::aberrationHeight),
            json::field("aberrationOffset", &S::aberrationOffset),
            json::field("aberrationAngle", &S::aberrationAngle),
        };
    }
};

std::size_t qHash(const LiquidGlassSettings& s, std::size_t seed = 0) noexcept;

} // namespace tarvik
