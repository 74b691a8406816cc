#pragma once

#include "glass/renderer/glass_color_space.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

class QColor;
class QJsonValue;

namespace tarvik {

// A colour of the glass settings in the colour space it was picked in. Components are
// doubles and never clamped: extended spaces hold values below 0 and above 1, and a
// stored colour must come back bit for bit.
struct GlassRGBA {
    enum class Space { srgb, extendedSRGB, extendedP3 };

    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
    Space space = Space::srgb;

    bool operator==(const GlassRGBA&) const = default;

    // The colour to draw, in (extended) sRGB: Display P3 components are converted,
    // values outside 0...1 are kept.
    QColor color() const;
    // The colour the renderer takes: in the named (extended) space, components as stored.
    GlassColor cgColor() const;
    // A colour picked in a view. Panels here draw in extended sRGB, so that is the space
    // a picked colour is kept in.
    static GlassRGBA fromColor(const QColor& color);

    // All five members always; nullopt for a non-finite component.
    static std::optional<QJsonValue> toJson(const GlassRGBA& c);
    // The four components are required numbers. "space" is lenient: missing, null or an
    // unknown name reads as srgb, so colours written by other builds still load; only a
    // non-string space fails.
    static std::optional<GlassRGBA> fromJson(const QJsonValue& v);
};

// -0 hashes as 0, matching equality.
std::size_t qHash(const GlassRGBA& c, std::size_t seed = 0) noexcept;

namespace json {
template <class E>
struct EnumTable;

template <>
struct EnumTable<GlassRGBA::Space> {
    static constexpr std::array<std::pair<GlassRGBA::Space, const char*>, 3> entries{{
        {GlassRGBA::Space::srgb, "srgb"},
        {GlassRGBA::Space::extendedSRGB, "extendedSRGB"},
        {GlassRGBA::Space::extendedP3, "extendedP3"},
    }};
};
} // namespace json

} // namespace tarvik
