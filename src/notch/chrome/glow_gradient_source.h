#pragma once

#include "glass/renderer/glass_color_space.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tarvik {

// Moves the glow's colour points around the unit square: a seeded random
// walk on velocity, damped and bounced off the edges, so the motion is smooth
// and the same seed gives the same motion.
class GlowMotionDirector
{
public:
    static constexpr int kDefaultPointCount = 6;

    explicit GlowMotionDirector(std::uint32_t seed, int pointCount = kDefaultPointCount);

    // Advances every point by `dt` seconds at `speed` (0 holds them still).
    void step(double dt, double speed);

    const std::vector<QPointF> &positions() const { return m_positions; }

private:
    std::mt19937 m_random;
    std::vector<QPointF> m_positions;
    std::vector<QPointF> m_velocities;
};

// One sampled state of the gradient.
struct GlowGradientParams
{
    struct Point
    {
        QPointF position;          // unit square, y down
        std::array<double, 4> lab; // L*a*b* (D65) and alpha
    };
    std::vector<Point> points;
    double bias = 0.0;
    double power = 4.0;
};

// A colour as CIE L*a*b* with the D65 white, plus alpha; any space, extended
// components kept. All zero for a colour with a non-finite component.
std::array<double, 4> labFromColor(const GlassColor &color);

// The animated gradient the glow samples: colour points driven by a director
// shared with the host.
class GlowGradientSource
{
public:
    explicit GlowGradientSource(std::shared_ptr<GlowMotionDirector> director);

    // Colours repeat over the director's points in order.
    void setColors(const std::vector<GlassColor> &colors);
    void setBias(double bias) { m_bias = bias; }
    void setSpeed(double speed) { m_speed = speed; }
    double speed() const { return m_speed; }

    void step(double dt);
    GlowGradientParams parameters() const;

    const std::shared_ptr<GlowMotionDirector> &director() const { return m_director; }

private:
    std::shared_ptr<GlowMotionDirector> m_director;
    std::vector<std::array<double, 4>> m_labs;
    double m_bias = 0.0;
    double m_speed = 0.0;
};

// The glow's four colours: display-P3, far outside the displayable range.
std::vector<GlassColor> glowColors();
inline constexpr double kGlowBias = 0.025;
inline constexpr double kGlowAnimatingSpeed = 1.5;

} // namespace tarvik
