#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvik {

// The colour spaces glass colours live in. Double-precision maths of our own: Qt's colour
// types clamp extended components and keep only 16 bits per channel.
enum class GlassColorSpace : std::uint8_t {
    srgb,
    extendedSRGB,
    linearSRGB,
    extendedLinearSRGB,
    displayP3,
    extendedDisplayP3,
    extendedLinearDisplayP3,
    gray,
    extendedGray,
};

namespace glass_color_space {
// The name a wire colour carries, and back (exact, case-sensitive).
const char* name(GlassColorSpace space);
std::optional<GlassColorSpace> named(QStringView name);
// Colour components, alpha not counted.
int componentCount(GlassColorSpace space);
bool isRGB(GlassColorSpace space);
bool isExtended(GlassColorSpace space);
} // namespace glass_color_space

// A colour in a named space: its components with alpha last, and its content headroom
// (1 = standard range). Copied by value, compared by space, components and headroom.
struct GlassColor {
    GlassColorSpace space = GlassColorSpace::srgb;
    std::array<double, 4> components{0, 0, 0, 1}; // gray uses the first two
    double headroom = 1;

    // nullopt unless `values` holds the space's components plus alpha.
    static std::optional<GlassColor> make(GlassColorSpace space, std::span<const double> values,
                                          double headroom = 1);
    static GlassColor rgb(GlassColorSpace space, double r, double g, double b, double a);

    int count() const { return glass_color_space::componentCount(space) + 1; }
    std::span<const double> values() const { return {components.data(), std::size_t(count())}; }
    double alpha() const { return components[std::size_t(count() - 1)]; }

    // Every component finite and alpha within 0...1.
    bool isUsable() const;
    // Relative colorimetric: the same colour in `target`; a standard-range target clips
    // to 0...1. nullopt for a non-finite component.
    std::optional<GlassColor> converted(GlassColorSpace target) const;
    // (Extended) sRGB components, never clamped.
    std::array<double, 4> srgbComponents() const;

    // IEEE equality: a NaN component is unequal to everything.
    bool operator==(const GlassColor& o) const;
};

} // namespace tarvik
