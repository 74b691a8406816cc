#pragma once

#include "glass/renderer/glass_color.h"
#include "glass/renderer/liquid_surface.h"
#include "codec/json_codec.h"

#include <map>
#include <optional>

namespace tarvik {

struct LiquidGlassSettings;

// The basic dials of one glass surface, from which its full settings can be derived.
// Dials are meant to lie in [0, 1] but are stored as given; the derivation clamps them.
// A record made without arguments holds the neutral dials with the colours of a
// LiquidGlassSettings made without arguments.
struct LiquidBasicSettings {
    bool advancedMode = false;
    double frost = 0;
    double refraction = 0.46;
    double thickness = 0.62;
    double rimLight = 0.75;
    double colorSpill = 0.63;
    double shadow = 0;
    double vibrancy = 0.3;
    GlassRGBA tint{0.63, 0.2, 1, 0.05, GlassRGBA::Space::srgb};
    GlassRGBA rimColor{1, 1, 1, 0.9, GlassRGBA::Space::srgb};
    std::optional<double> chromaticAberration; // absent counts as 0.4, not 0

    bool operator==(const LiquidBasicSettings&) const = default;

    // The surface's full settings bent by these dials away from its built-in look.
    LiquidGlassSettings glassSettings(LiquidSurface surface) const;

    // The built-in dials of a surface. Secondary and track share the floatables dials.
    static LiquidBasicSettings defaults(LiquidSurface surface);
    // The decoded built-in table, by raw surface name ("floatables", "pane", "selectors").
    static const std::map<QString, LiquidBasicSettings>& presets();

    static constexpr auto fields()
    {
        using S = LiquidBasicSettings;
        return std::tuple{
            json::field("advancedMode", &S::advancedMode),
            json::field("frost", &S::frost),
            json::field("refraction", &S::refraction),
            json::field("thickness", &S::thickness),
            json::field("rimLight", &S::rimLight),
            json::field("colorSpill", &S::colorSpill),
            json::field("shadow", &S::shadow),
            json::field("vibrancy", &S::vibrancy),
            json::field("tint", &S::tint),
            json::field("rimColor", &S::rimColor),
            json::field("chromaticAberration", &S::chromaticAberration),
        };
    }
};

// The spotlight rising from the bottom of the open notch; one for the whole program.
struct GlassSpotlightSettings {
    double strength = 0.15;
    double glow = 1.3;
    double haze = 0.15;
    double spotSize = 0.02;
    double fade = 0.325;

    bool operator==(const GlassSpotlightSettings&) const = default;

    static constexpr auto fields()
    {
        using S = GlassSpotlightSettings;
        return std::tuple{
            json::field("strength", &S::strength),
            json::field("glow", &S::glow),
            json::field("haze", &S::haze),
            json::field("spotSize", &S::spotSize),
            json::field("fade", &S::fade),
        };
    }
};

std::size_t qHash(const LiquidBasicSettings& s, std::size_t seed = 0) noexcept;
std::size_t qHash(const GlassSpotlightSettings& s, std::size_t seed = 0) noexcept;

} // namespace tarvik
