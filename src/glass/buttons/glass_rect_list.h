#pragma once

#include <QRectF>

#include <vector>

namespace tarvik {

// A group's button rectangles as one vector of numbers (minX, minY, width, height each),
// so a layout change can be interpolated. Lists of different length do not interpolate:
// their difference is marked absolute and the target shows at once.
struct GlassRectList {
    std::vector<double> values;
    bool absolute = false;

    GlassRectList() = default;
    explicit GlassRectList(const std::vector<QRectF>& rects);

    // One rectangle per whole group of four numbers; a trailing partial group is ignored.
    std::vector<QRectF> rects() const;

    GlassRectList operator+(const GlassRectList& b) const;
    GlassRectList operator-(const GlassRectList& b) const;
    GlassRectList& operator+=(const GlassRectList& b) { return *this = *this + b; }
    GlassRectList& operator-=(const GlassRectList& b) { return *this = *this - b; }
    void scale(double f);
    double magnitudeSquared() const;
    bool operator==(const GlassRectList&) const = default;

    // from + (to - from) x t, as an animation reads the list at progress t.
    static GlassRectList interpolated(const GlassRectList& from, const GlassRectList& to, double t);
};

} // namespace tarvik
