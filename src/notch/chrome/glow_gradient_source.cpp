/*
 * Random-walks a set of points around the unit square and pairs them with L*a*b* colours, giving
 * the snapshot the glow is rendered from. The source passes its speed to a director it holds by
 * shared pointer, so a step moves the points for everyone holding that director. Speed starts at
 * 0, so stepping changes nothing until setSpeed is called, and parameters() has no points until
 * setColors has supplied a colour.
 */
#include "glow_gradient_source.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// Motion constants in unit-square lengths per second.
constexpr double kMaxVelocity = 0.35;
constexpr double kAcceleration = 0.9;
constexpr double kDamping = 0.6; // share of velocity lost per second

double labF(double t)
{
    // The cube root gives way to a straight line at t = d³, about 0.0089, where both give 6/29.
    // The line also gives negative extended components a finite slope.
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3.0 * d * d) + 4.0 / 29.0;
}

void bounce(double &p, double &v)
{
    // Mirrors an overshoot back inside and turns the velocity with it: 1.03 becomes 0.97, now
    // moving left. The final clamp catches steps longer than the square.
    if (p < 0.0) {
        p = -p;
        v = std::abs(v);
    } else if (p > 1.0) {
        p = 2.0 - p;
        v = -std::abs(v);
    }
    p = std::clamp(p, 0.0, 1.0);
}

} // namespace

GlowMotionDirector::GlowMotionDirector(std::uint32_t seed, int pointCount)
    : m_random(seed)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> drift(-0.5 * kMaxVelocity, 0.5 * kMaxVelocity);
    for (int i = 0; i < std::max(1, pointCount); ++i) {
        // Each draw has its own statement because argument evaluation order is unspecified, and a
        // seed must always give the same layout.
        const double x = unit(m_random);
        const double y = unit(m_random);
        m_positions.emplace_back(x, y);
        const double vx = drift(m_random);
        const double vy = drift(m_random);
        m_velocities.emplace_back(vx, vy);
    }
}

void GlowMotionDirector::step(double dt, double speed)
{
    // The negated tests also reject NaN. Returning before any draw leaves the random sequence
    // untouched while the points are held.
    if (!(dt > 0.0) || !(speed > 0.0) || !std::isfinite(dt * speed))
        return;
    const double t = dt * speed;
    std::normal_distribution<double> kick(0.0, kAcceleration);
    for (size_t i = 0; i < m_positions.size(); ++i) {
        QPointF &v = m_velocities[i];
        const double ax = kick(m_random);
        const double ay = kick(m_random);
        // At t = 0.15 the damping factor is 0.91. The floor of 0 keeps a very long step from
        // reversing the velocity.
        v = (v + QPointF(ax, ay) * t) * std::max(0.0, 1.0 - kDamping * t);
        const double len = std::hypot(v.x(), v.y());
        if (len > kMaxVelocity)
            v *= kMaxVelocity / len;
        double x = m_positions[i].x() + v.x() * t;
        double y = m_positions[i].y() + v.y() * t;
        bounce(x, v.rx());
        bounce(y, v.ry());
        m_positions[i] = QPointF(x, y);
    }
}

std::array<double, 4> labFromColor(const GlassColor &color)
{
    const auto linear = color.converted(GlassColorSpace::extendedLinearSRGB);
    if (!linear)
        return {0, 0, 0, 0};
    const double r = linear->components[0], g = linear->components[1],
                 b = linear->components[2];
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / 0.95047), fy = labF(y), fz = labF(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz), linear->alpha()};
}

GlowGradientSource::GlowGradientSource(std::shared_ptr<GlowMotionDirector> director)
    : m_director(std::move(director))
{
}

void GlowGradientSource::setColors(const std::vector<GlassColor> &colors)
{
    m_labs.clear();
    for (const GlassColor &c : colors)
        m_labs.push_back(labFromColor(c));
}

void GlowGradientSource::step(double dt)
{
    if (m_director)
        m_director->step(dt, m_speed);
}

GlowGradientParams GlowGradientSource::parameters() const
{
    GlowGradientParams out;
    out.bias = m_bias;
    out.power = 4.0;
    if (!m_director || m_labs.empty())
        return out;
    const auto &positions = m_director->positions();
    out.points.reserve(positions.size());
    // With six points and four colours, points 4 and 5 reuse colours 0 and 1.
    for (size_t i = 0; i < positions.size(); ++i)
        out.points.push_back({positions[i], m_labs[i % m_labs.size()]});
    return out;
}

std::vector<GlassColor> glowColors()
{
    const auto p3 = GlassColorSpace::extendedDisplayP3;
    return {GlassColor::rgb(p3, 0, 0, 99, 1), GlassColor::rgb(p3, 5, 0, 75, 1),
            GlassColor::rgb(p3, 55, 54, 0, 1), GlassColor::rgb(p3, 88, 0, 0, 1)};
}

} // namespace tarvik
