/*
 * Treats a rectangle layout as a flat vector that an animation can subtract, scale and add. A
 * difference between non-empty lists of unequal length carries the whole target and the absolute
 * flag; scaling leaves it alone and adding it replaces the left list, so the target appears at any
 * progress.
 */
#include "glass_rect_list.h"

namespace tarvik {

GlassRectList::GlassRectList(const std::vector<QRectF>& rects)
{
    values.reserve(rects.size() * 4);
    for (const QRectF& r : rects)
        values.insert(values.end(), {r.x(), r.y(), r.width(), r.height()});
}

std::vector<QRectF> GlassRectList::rects() const
{
    std::vector<QRectF> out;
    if (values.size() < 4)
        return out;
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4)
        out.emplace_back(values[i], values[i + 1], values[i + 2], values[i + 3]);
    return out;
}

GlassRectList GlassRectList::operator+(const GlassRectList& b) const
{
    GlassRectList r;
    // Tested before the empty case: an absolute difference without values stands for a target with
    // no rectangles and must clear the left list.
    if (b.absolute) {
        r.values = b.values;
        return r;
    }
    if (b.values.empty())
        return *this;
    if (values.empty() || values.size() != b.values.size()) {
        r.values = b.values;
        return r;
    }
    r.values.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        r.values[i] = values[i] + b.values[i];
    return r;
}

GlassRectList GlassRectList::operator-(const GlassRectList& b) const
{
    if (b.values.empty())
        return *this;
    GlassRectList r;
    if (values.size() == b.values.size()) {
        r.values.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            r.values[i] = values[i] - b.values[i];
        return r;
    }
    r.values = values;
    r.absolute = true;
    return r;
}

void GlassRectList::scale(double f)
{
    if (absolute)
        return;
    for (double& v : values)
        v *= f;
}

double GlassRectList::magnitudeSquared() const
{
    double sum = 0.0;
    for (double v : values)
        sum += v * v;
    return sum;
}

// An x going from 10 to 20 gives a difference of 10; at t 0.25 it adds 2.5 and reads 12.5.
GlassRectList GlassRectList::interpolated(const GlassRectList& from, const GlassRectList& to, double t)
{
    GlassRectList delta = to - from;
    delta.scale(t);
    return from + delta;
}

} // namespace tarvik
