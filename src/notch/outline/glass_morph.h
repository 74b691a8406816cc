#pragma once

#include <QtGlobal>

#include <cstddef>

namespace tarvik {

// The five notch morph weights derived from one pose (0 closed, 1 open).
struct GlassMorph
{
    double bead = 0.0;
    double open = 0.0;
    double top = 0.0;
    double strip = 0.0;
    double peek = 0.0;

    constexpr GlassMorph() = default;
    constexpr GlassMorph(double bead, double open, double top, double strip, double peek)
        : bead(bead), open(open), top(top), strip(strip), peek(peek)
    {
    }

    // A non-finite pose gives the closed pose's weights.
    static GlassMorph fromPose(double pose) noexcept;
    static constexpr GlassMorph zero() { return {}; }

    GlassMorph &operator+=(const GlassMorph &o) noexcept;
    GlassMorph &operator-=(const GlassMorph &o) noexcept;
    void scale(double factor) noexcept;
    GlassMorph scaled(double factor) const noexcept;
    double magnitudeSquared() const noexcept;

    // Every weight clamped to [0, 1]; NaN becomes 0.
    GlassMorph clamped() const noexcept;

    // IEEE comparison: a NaN weight is never equal, -0 equals 0.
    friend bool operator==(const GlassMorph &, const GlassMorph &) = default;
};

GlassMorph operator+(GlassMorph a, const GlassMorph &b) noexcept;
GlassMorph operator-(GlassMorph a, const GlassMorph &b) noexcept;

// Field order, each weight by its bit pattern with -0 hashed as 0.
size_t qHash(const GlassMorph &m, size_t seed = 0) noexcept;

namespace detail {
// Bit pattern of a double with -0 folded onto 0 and every NaN onto one NaN.
quint64 canonicalBits(double v) noexcept;
size_t hashCombine(size_t seed, quint64 bits) noexcept;
} // namespace detail

} // namespace tarvik
