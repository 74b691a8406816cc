#pragma once

#include "glass/renderer/glass_color_space.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace tarvik {

// The 59 numbers of a parameter block, in field order, with their standard values.
// The three colours (faceTint, highlightColorA, highlightColorB) sit beside them.
#define TARVIK_NATIVE_GLASS_NUMBERS(X) \
    X(backdropBlurRadius, 0) \
    X(innerRefractionAmount, -20) \
    X(innerRefractionHeight, 10) \
    X(outerRefractionAmount, -24) \
    X(outerRefractionHeight, 5) \
    X(faceColorMatrixBlack, 0.075) \
    X(faceColorMatrixWhite, 1) \
    X(faceColorMatrixSaturation, 1.75) \
    X(faceOpacity, 0.9) \
    X(bleedAmount, 10) \
    X(bleedOpacity, 1) \
    X(bleedDarkenBlend, 1) \
    X(shadowAmount, 0) \
    X(shadowOpacity, 0) \
    X(shadowColorMatrixBlack, 0) \
    X(shadowColorMatrixWhite, 1) \
    X(highlightAmount, 0.9) \
    X(highlightCurvature, 1.5) \
    X(highlightHeight, 1) \
    X(highlightSpread, 0.975) \
    X(sdfSmoothness, 32) \
    X(highlightAngle, 0.6108652381980153) \
    X(backdropScale, 1) \
    X(backdropZoom, 1) \
    X(shadowBlurRadius, 34) \
    X(shadowColorMatrixSaturation, 1) \
    X(shadowVibrancyContribution, 0.04) \
    X(shadowOffsetX, 0) \
    X(shadowOffsetY, 8) \
    X(shadowHeight, 20) \
    X(shadowDistanceOffset, 0) \
    X(shadowRadius, 24) \
    X(refractionDistance0, -1) \
    X(refractionDistance1, -0.5) \
    X(refractionOpacity, 1) \
    X(blurOpacity0, 0) \
    X(blurOpacity1, 0.9) \
    X(blurOpacity2, 1) \
    X(blurOpacity3, 1) \
    X(blurOpacity4, 1) \
    X(blurDistance0, -35) \
    X(blurDistance1, -25.25) \
    X(blurDistance2, -15.75) \
    X(blurDistance3, -0.75) \
    X(blurDistance4, 0) \
    X(bleedHeight, 24) \
    X(bleedBlurRadius, 1) \
    X(bleedDistance0, 1) \
    X(bleedDistance1, 0) \
    X(bleedColorMatrixBlack, 0) \
    X(bleedColorMatrixWhite, 0.5) \
    X(bleedColorMatrixSaturation, 1) \
    X(sdrGradientDistance0, -1) \
    X(sdrGradientDistance1, -0.5) \
    X(sdrShadowOpacity, 0.12) \
    X(aberrationAmount, 0) \
    X(aberrationHeight, 0) \
    X(aberrationOffset, 0) \
    X(aberrationAngle, 1.5707963267948966)

// The complete look of one native glass surface: a flat value, copied and compared whole.
struct NativeGlassParams {
#define TARVIK_NATIVE_GLASS_DECLARE(name, standard) double name = standard;
    TARVIK_NATIVE_GLASS_NUMBERS(TARVIK_NATIVE_GLASS_DECLARE)
#undef TARVIK_NATIVE_GLASS_DECLARE
    std::optional<GlassColor> faceTint = GlassColor::rgb(GlassColorSpace::srgb, 82 / 255.0, 33 / 255.0,
                                                         117 / 255.0, 0.15);
    GlassColor highlightColorA = GlassColor::rgb(GlassColorSpace::srgb, 1, 1, 1, 1);
    GlassColor highlightColorB = GlassColor::rgb(GlassColorSpace::srgb, 1, 1, 1, 1);

    using Number = double NativeGlassParams::*;
    struct NumberField {
        const char* name;
        Number member;
    };
    static const std::array<NumberField, 59>& numberFields();

    // Field by field in order, stopping at the first difference; a NaN is never equal.
    bool operator==(const NativeGlassParams& o) const;

    static const NativeGlassParams& standard();
    // The start of the glass aspect conversion.
    static const NativeGlassParams& aspectBase();

    // Members named as the fields. nullopt when a number or colour is not finite: JSON
    // cannot hold it and the writer would turn it into null.
    std::optional<QJsonObject> toJson() const;
    // From the standard block: missing or null numbers keep it, a missing or null
    // faceTint means no tint. nullopt on a member of the wrong type.
    static std::optional<NativeGlassParams> fromJson(const QJsonObject& obj);
};

// The JSON form of one colour.
struct GlassWireColor {
    QString space;
    std::vector<double> components;
    double headroom = 1;

    bool operator==(const GlassWireColor&) const = default;

    // A named RGB colour is kept; any other is converted to sRGB.
    static std::optional<GlassWireColor> from(const std::optional<GlassColor>& color);
    std::optional<GlassColor> color() const;

    std::optional<QJsonValue> toJson() const;
    // All three members required, of their types.
    static std::optional<GlassWireColor> fromJson(const QJsonValue& v);
};

} // namespace tarvik
