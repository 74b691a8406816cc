#pragma once

#include <array>
#include <cmath>

#include <QtGlobal>

namespace tarvik {

struct SmileVec2 {
    double x = 0.0;
    double y = 0.0;

    friend SmileVec2 operator+(SmileVec2 a, SmileVec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend SmileVec2 operator-(SmileVec2 a, SmileVec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend SmileVec2 operator*(SmileVec2 a, double k) { return {a.x * k, a.y * k}; }
    double length() const { return std::hypot(x, y); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
    bool operator==(const SmileVec2&) const = default;
};

struct SmileVec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const SmileVec3&) const = default;
};

// One rounded-rectangle piece of the face: x, y, width, height, then the corner radii
// top-left, top-right, bottom-right, bottom-left (y down).
struct SmileVec8 {
    std::array<double, 8> v{};

    double& operator[](int i) { return v[std::size_t(i)]; }
    double operator[](int i) const { return v[std::size_t(i)]; }

    friend SmileVec8 operator+(const SmileVec8& a, const SmileVec8& b)
    {
        SmileVec8 r;
        for (std::size_t i = 0; i < 8; ++i) r.v[i] = a.v[i] + b.v[i];
        return r;
    }
    friend SmileVec8 operator-(const SmileVec8& a, const SmileVec8& b)
    {
        SmileVec8 r;
        for (std::size_t i = 0; i < 8; ++i) r.v[i] = a.v[i] - b.v[i];
        return r;
    }
    friend SmileVec8 operator*(const SmileVec8& a, double k)
    {
        SmileVec8 r;
        for (std::size_t i = 0; i < 8; ++i) r.v[i] = a.v[i] * k;
        return r;
    }
    bool operator==(const SmileVec8&) const = default;
};

// The mascot's own spring: semi-implicit Euler with a (response, damping ratio) pair.
// The director keeps every sub-step at or below a millisecond, so the law needs no clamping;
// its exact constants matter because frame counts of the choreography depend on them.
template <typename T>
struct SmileSpring {
    T value{};
    T velocity{};
    T target{};
    double response = 0.3;
    double damping = 1.0;

    SmileSpring() = default;
    explicit SmileSpring(T start, double r = 0.3, double d = 1.0)
        : value(start), velocity{}, target(start), response(r), damping(d) {}

    void step(double dt)
    {
        // NaN is absorbing: a bad response would poison the value for good.
        Q_ASSERT(response > 0.0 && std::isfinite(response));
        const double omega = 2.0 * M_PI / response;
        const double k = omega * omega;
        const double c = 2.0 * damping * omega;
        velocity = velocity + ((target - value) * k - velocity * c) * dt;
        value = value + velocity * dt;
    }

    void retarget(const T& t, double r, double d)
    {
        target = t;
        response = r;
        damping = d;
    }
    void kick(const T& v) { velocity = velocity + v; }
    // At rest on v with the default motion.
    void rest(const T& v)
    {
        value = v;
        target = v;
        velocity = T{};
        response = 0.3;
        damping = 1.0;
    }
};

} // namespace tarvik
