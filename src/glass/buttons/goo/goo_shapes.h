#pragma once

#include "glass/buttons/glass_warp_shape.h"
#include "glass/buttons/goo/glass_goo_link.h"

#include <QPainterPath>

#include <vector>

namespace tarvik {

// A button's warped outline with its goo polygons added (all turned the same way, so they
// add to the body under the non-zero rule).
struct GlassSkinShape {
    GlassWarpShape base;
    std::vector<GooPolygon> goo; // relative to the button's origin
    double margin = 0;
    QPainterPath path(const QRectF& rect) const;
};

// The part of one bridge polygon that lies outside its button.
struct GlassBridgeShape {
    GlassWarpShape base;
    GooPolygon bridge;
    double margin = 0;
    QPainterPath path(const QRectF& rect) const;
};

namespace goo_shapes {

// The warped outline as a polygon of 144 points (three per curve segment).
QPainterPath outlinePolygon(const GlassWarpShape& base, const QRectF& rect);
// `a` minus `b`, both read with the non-zero rule, as a non-zero path.
QPainterPath subtracted(const QPainterPath& a, const QPainterPath& b);
double shoelace(const GooPolygon& polygon);

} // namespace goo_shapes

} // namespace tarvik
