#pragma once

#include <QPointF>
#include <QSizeF>

#include <span>
#include <vector>

class QPainterPath;

namespace tarvik {

struct BubbleWarp;

// A contour: points read in triples (control 1, control 2, end) of consecutive
// cubic segments; the closed curve starts at the last point.
using Contour = std::vector<QPointF>;

bool contourIsFinite(std::span<const QPointF> points) noexcept;

// The contour with its start point (its last point) put in front.
Contour contourWithStartPoint(std::span<const QPointF> points);

// Every cubic split into `pieces` equal-parameter pieces; the input unchanged
// when it cannot be read as cubics or pieces < 2.
Contour subdivideCubicContour(std::span<const QPointF> points, int pieces);

// Closed path through every triple; empty for a malformed or non-finite input.
QPainterPath cubicContourPath(std::span<const QPointF> points, QPointF offset);

// Closed seven-curve path from the first 21 points of a bubble contour.
QPainterPath bubbleContourPath(std::span<const QPointF> points, QPointF offset);

// The contour pulled by `warp` over a bubble of `size`, as a path shifted by
// `offset`. Unwarped seven curves below a pull of 0.01 in both axes, otherwise
// 56 warped curves kept at or below the top edge.
QPainterPath warpedOutlinePath(std::span<const QPointF> contour, QSizeF size,
                               const BubbleWarp &warp, QPointF offset);

// Every coordinate rounded to the pixel grid of `scale` (halves away from
// zero). The path unchanged unless the scale is finite and positive.
QPainterPath snappedPath(const QPainterPath &path, double scale);

// Element-wise blend of two paths of the same structure; `a` when the
// structures differ or the amount is not a number.
QPainterPath blendedPath(const QPainterPath &a, const QPainterPath &b, double amount);

// 1 at the rest pose, 0 from 0.18 away; 0 without a usable snap scale.
double snapWeight(double pose, double restPose, double snapScale) noexcept;

} // namespace tarvik
