/*
 * Maps a single pose number to five shape weights and provides component-wise arithmetic on them.
 * The arithmetic does not clamp, so differences and scaled values may leave 0 to 1 until clamped()
 * is called. The detail functions turn doubles into hashable bits; qHash here and the outline
 * memo's key both build on them.
 */
#include "glass_morph.h"

#include "outline_math.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace tarvik {

using namespace outline_math;

GlassMorph GlassMorph::fromPose(double x) noexcept
{
    if (!std::isfinite(x))
        x = 0.0;
    const double rise = smoothstep(clamp01(x / 0.45));
    const double handOver = smoothstep(clamp01((x - 0.75) * 4.0));
    const double top = smoothstep(clamp01(x / 0.15));
    // 0.45 - 0.15 as doubles, which is not the double nearest 0.3.
    constexpr double stripSpan = 0.30000000000000004;
    // The first two weights always share the rise between them, and the hand-over runs from pose
    // 0.75 to 1. At 0.6 the result is bead 1, open 0, top 1, strip 0 and peek 0; at 0.875 bead and
    // open are 0.5 each. Strip climbs with top until 0.15 and is gone at 0.45, where peek starts
    // its drop to 0 at 0.47.
    return GlassMorph{
        rise * (1.0 - handOver),
        rise * handOver,
        top,
        top * (1.0 - smoothstep(clamp01((x - 0.15) / stripSpan))),
        1.0 - smoothstep(clamp01((x - 0.45) / 0.02)),
    };
}

GlassMorph &GlassMorph::operator+=(const GlassMorph &o) noexcept
{
    bead += o.bead;
    open += o.open;
    top += o.top;
    strip += o.strip;
    peek += o.peek;
    return *this;
}

GlassMorph &GlassMorph::operator-=(const GlassMorph &o) noexcept
{
    bead -= o.bead;
    open -= o.open;
    top -= o.top;
    strip -= o.strip;
    peek -= o.peek;
    return *this;
}

void GlassMorph::scale(double f) noexcept
{
    bead *= f;
    open *= f;
    top *= f;
    strip *= f;
    peek *= f;
}

GlassMorph GlassMorph::scaled(double f) const noexcept
{
    GlassMorph m = *this;
    m.scale(f);
    return m;
}

double GlassMorph::magnitudeSquared() const noexcept
{
    return bead * bead + open * open + top * top + strip * strip + peek * peek;
}

GlassMorph GlassMorph::clamped() const noexcept
{
    return {clamp01(bead), clamp01(open), clamp01(top), clamp01(strip), clamp01(peek)};
}

GlassMorph operator+(GlassMorph a, const GlassMorph &b) noexcept
{
    return a += b;
}

GlassMorph operator-(GlassMorph a, const GlassMorph &b) noexcept
{
    return a -= b;
}

namespace detail {

quint64 canonicalBits(double v) noexcept
{
    // The comparison also holds for -0, so the assignment drops its sign. NaNs of differing
    // payload are likewise replaced by one.
    if (v == 0.0)
        v = 0.0;
    else if (std::isnan(v))
        v = std::numeric_limits<double>::quiet_NaN();
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

size_t hashCombine(size_t seed, quint64 bits) noexcept
{
    // 64-bit mix (splitmix finaliser) folded into the running seed.
    bits ^= bits >> 30;
    bits *= 0xbf58476d1ce4e5b9ULL;
    bits ^= bits >> 27;
    bits *= 0x94d049bb133111ebULL;
    bits ^= bits >> 31;
    // Shifting the seed into the sum makes the result depend on the order of the numbers, not just
    // on their set. The unsigned arithmetic wraps on overflow by definition.
    return seed ^ (size_t(bits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace detail

size_t qHash(const GlassMorph &m, size_t seed) noexcept
{
    for (double w : {m.bead, m.open, m.top, m.strip, m.peek})
        seed = detail::hashCombine(seed, detail::canonicalBits(w));
    return seed;
}

} // namespace tarvik
