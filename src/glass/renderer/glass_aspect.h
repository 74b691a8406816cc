#pragma once

#include "glass/renderer/native_glass_params.h"

#include <variant>

namespace tarvik {

// The highlight along the rim of a simple glass look.
struct GlassAspectRim {
    double softness = 0.5;
    double thickness = 0.5;
    double opacity = 0.5;
    double angle = 0.6108652381980153; // the built-in highlight angle
    std::optional<GlassColor> tint;
};

// Knobs that bend NativeGlassParams::aspectBase (0.5 = its value).
struct GlassAspectSimple {
    using Rim = GlassAspectRim;
    double blur = 0.5;
    double distortion = 0.5;
    double depth = 0.5;
    double brightness = 0; // -1...1
    double saturation = 0.5;
    double reflection = 0.5;
    double chromaticAberration = 0; // 0...1
    std::optional<GlassColor> tint;
    Rim rim;

    NativeGlassParams nativeParams() const;
};

// The look handed to a glass backdrop: knobs or a complete block.
struct GlassAspect {
    using Simple = GlassAspectSimple;
    std::variant<Simple, NativeGlassParams> value;

    static GlassAspect simple(Simple s) { return {std::move(s)}; }
    static GlassAspect full(NativeGlassParams p) { return {std::move(p)}; }

    // Resolved, in extended-range colours and sanitised.
    NativeGlassParams nativeParams() const;
};

namespace glass_aspect {

// Piecewise linear through (0, min), (0.5, mid), (1, max); NaN counts as 0.5.
double glassKnob(double t, double min, double mid, double max);

bool isUsableColor(const GlassColor& c);
// The first of extended linear Display P3, extended Display P3, extended linear sRGB and
// extended sRGB that takes the colour; none for an unusable colour.
std::optional<GlassColor> convertToExtendedRange(const std::optional<GlassColor>& c);
// The same through a process-wide cache of at most 65 entries (GUI thread only).
std::optional<GlassColor> extendedRangeColor(const std::optional<GlassColor>& c);
std::size_t extendedColorCacheSize();
GlassColor scaledRGB(const GlassColor& c, double r, double g, double b);

NativeGlassParams withExtendedRangeColors(NativeGlassParams p);
// Non-finite and negative refraction and aberration values replaced.
NativeGlassParams sanitized(NativeGlassParams p);

} // namespace glass_aspect

} // namespace tarvik
