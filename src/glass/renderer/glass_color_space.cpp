/*
 * Describes the colour spaces and converts colours between them, with linear-light sRGB as the
 * common middle step. A source is decoded to linear and moved to sRGB primaries, then moved to the
 * target's primaries and encoded. The middle step is not clamped, so colours outside sRGB pass
 * through as components below 0 or above 1. The matrices are computed once from the primaries and
 * then shared.
 */
#include "glass/renderer/glass_color_space.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

using Space = GlassColorSpace;
using Mat3 = std::array<std::array<double, 3>, 3>;
using Vec3 = std::array<double, 3>;

struct SpaceInfo {
    Space space;
    const char* name;
    bool rgb;
    bool extended;
    bool linear;
    bool p3;
};

// In the enum's order, since info() indexes with the enum's value; a new space needs its row at
// the matching position.
constexpr SpaceInfo kSpaces[] = {
    {Space::srgb, "srgb", true, false, false, false},
    {Space::extendedSRGB, "extendedSRGB", true, true, false, false},
    {Space::linearSRGB, "linearSRGB", true, false, true, false},
    {Space::extendedLinearSRGB, "extendedLinearSRGB", true, true, true, false},
    {Space::displayP3, "displayP3", true, false, false, true},
    {Space::extendedDisplayP3, "extendedDisplayP3", true, true, false, true},
    {Space::extendedLinearDisplayP3, "extendedLinearDisplayP3", true, true, true, true},
    {Space::gray, "gray", false, false, false, false},
    {Space::extendedGray, "extendedGray", false, true, false, false},
};

const SpaceInfo& info(Space s) { return kSpaces[static_cast<int>(s)]; }

// The sRGB curve (Display P3 shares it), mirrored for negative values of extended spaces.
double decode(double v)
{
    // Works on the magnitude because pow of a negative base with a fractional exponent is NaN: 0.5
    // gives about 0.214 and -0.5 about -0.214.
    const double a = std::fabs(v);
    const double lin = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(lin, v);
}

double encode(double v)
{
    const double a = std::fabs(v);
    const double enc = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(enc, v);
}

// Applied to a vector, the product does b first and then a.
Mat3 mul(const Mat3& a, const Mat3& b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

Vec3 times(const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 inverse(const Mat3& m)
{
    // The adjugate divided by the determinant, so m must not be singular.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r;
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

// Linear RGB to XYZ from the primaries' chromaticities, D65 white.
Mat3 toXYZ(double rx, double ry, double gx, double gy, double bx, double by)
{
    const double wx = 0.3127, wy = 0.3290;
    // Each column is one primary, scaled to Y = 1.
    const Mat3 p{{{rx / ry, gx / gy, bx / by}, {1, 1, 1}, {(1 - rx - ry) / ry, (1 - gx - gy) / gy, (1 - bx - by) / by}}};
    // s is how much of each primary adds up to white, so that RGB (1, 1, 1) maps to the white
    // point with Y = 1.
    const Vec3 s = times(inverse(p), {wx / wy, 1, (1 - wx - wy) / wy});
    Mat3 m = p;
    // The middle row of p is all ones, so the middle row of m ends up as s, the luminance weights
    // that the gray conversion reads.
    for (auto& row : m)
        for (int j = 0; j < 3; ++j)
            row[j] *= s[j];
    return m;
}

struct Matrices {
    Mat3 srgbToXYZ = toXYZ(0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    Mat3 p3ToXYZ = toXYZ(0.680, 0.320, 0.265, 0.690, 0.150, 0.060);
    // Members are initialised in the order they are declared, so each matrix must stay below those
    // it is made from.
    Mat3 p3ToSrgb = mul(inverse(srgbToXYZ), p3ToXYZ);
    Mat3 srgbToP3 = inverse(p3ToSrgb);
};

const Matrices& matrices()
{
    // Built at first use, and only once even when threads race for it.
    static const Matrices m;
    return m;
}

// Linear-light sRGB primaries of a colour, extended.
Vec3 toLinearSrgb(const GlassColor& c)
{
    const SpaceInfo& s = info(c.space);
    if (!s.rgb) {
        const double l = decode(c.components[0]);
        return {l, l, l};
    }
    Vec3 v{c.components[0], c.components[1], c.components[2]};
    if (!s.linear)
        for (double& x : v)
            x = decode(x);
    // Primaries mix linearly only in linear light, so the curve is undone before the matrix is
    // applied.
    return s.p3 ? times(matrices().p3ToSrgb, v) : v;
}

} // namespace

namespace glass_color_space {

const char* name(GlassColorSpace space) { return info(space).name; }

std::optional<GlassColorSpace> named(QStringView name)
{
    for (const SpaceInfo& s : kSpaces)
        if (name == QLatin1String(s.name))
            return s.space;
    return std::nullopt;
}

int componentCount(GlassColorSpace space) { return info(space).rgb ? 3 : 1; }
bool isRGB(GlassColorSpace space) { return info(space).rgb; }
bool isExtended(GlassColorSpace space) { return info(space).extended; }

} // namespace glass_color_space

std::optional<GlassColor> GlassColor::make(GlassColorSpace space, std::span<const double> values, double headroom)
{
    GlassColor c;
    c.space = space;
    if (int(values.size()) != c.count())
        return std::nullopt;
    std::copy(values.begin(), values.end(), c.components.begin());
    for (std::size_t i = values.size(); i < c.components.size(); ++i)
        c.components[i] = 0;
    c.headroom = headroom;
    return c;
}

GlassColor GlassColor::rgb(GlassColorSpace space, double r, double g, double b, double a)
{
    GlassColor c;
    c.space = space;
    c.components = {r, g, b, a};
    return c;
}

bool GlassColor::isUsable() const
{
    for (double v : values())
        if (!std::isfinite(v))
            return false;
    // Only alpha has a range; the colour components may be negative or above 1.
    return alpha() >= 0 && alpha() <= 1;
}

std::optional<GlassColor> GlassColor::converted(GlassColorSpace target) const
{
    for (double v : values())
        if (!std::isfinite(v))
            return std::nullopt;
    // Comes back untouched, headroom and out-of-range components included; a conversion below
    // starts a new colour and does not copy the headroom.
    if (target == space)
        return *this;

    const SpaceInfo& t = info(target);
    const Vec3 lin = toLinearSrgb(*this);
    GlassColor out;
    out.space = target;
    if (!t.rgb) {
        // Gray is the encoded Y of the colour: pure sRGB red has a Y of about 0.2126, which
        // encodes to about 0.5.
        const Mat3& m = matrices().srgbToXYZ;
        out.components = {encode(m[1][0] * lin[0] + m[1][1] * lin[1] + m[1][2] * lin[2]), alpha(), 0, 0};
    } else {
        Vec3 v = t.p3 ? times(matrices().srgbToP3, lin) : lin;
        if (!t.linear)
            for (double& x : v)
                x = encode(x);
        out.components = {v[0], v[1], v[2], alpha()};
    }
    // Clamping comes last and skips alpha. Display P3 red has sRGB red above 1 and green and blue
    // below 0, so srgb gets (1, 0, 0) while extendedSRGB keeps the excess.
    if (!t.extended)
        for (int i = 0; i < out.count() - 1; ++i)
            out.components[std::size_t(i)] = std::clamp(out.components[std::size_t(i)], 0.0, 1.0);
    return out;
}

std::array<double, 4> GlassColor::srgbComponents() const
{
    const Vec3 lin = toLinearSrgb(*this);
    return {encode(lin[0]), encode(lin[1]), encode(lin[2]), alpha()};
}

bool GlassColor::operator==(const GlassColor& o) const
{
    if (space != o.space || headroom != o.headroom)
        return false;
    // Compared exactly, so a NaN component makes a colour unequal even to itself; slots past
    // count() are ignored.
    for (int i = 0; i < count(); ++i)
        if (components[std::size_t(i)] != o.components[std::size_t(i)])
            return false;
    return true;
}

} // namespace tarvik
