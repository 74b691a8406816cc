#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

namespace tarvik {

struct OutlinePath;

// The measured pieces of the notch's hover areas, in global logical coordinates (y down).
// An area's rectangle hangs from the top of its screen, so "top" is the edge at the
// screen's top and the outline's local space starts at the rectangle's top-left corner.
namespace hover_geometry {

// Points closer to the top edge than this are tested this far down: a pointer pushed
// against the top of the screen still hits the outline where it reaches the top.
inline constexpr double kTopClamp = 2.0;

// The open outline's lower trailing corner is a capsule of this radius along a 45° segment
// running inward, so the pointer can reach the corner controls without leaving the notch.
inline constexpr double kCornerCapsuleRadius = 26.0;
QPointF cornerCapsuleStart(const QRectF& rect);
QPointF cornerCapsuleEnd(const QRectF& rect);
bool cornerCapsuleContains(const QRectF& rect, QPointF point);
QPolygonF cornerCapsule(const QRectF& rect);
// The round end of that capsule, as the hover shield holds it.
QRectF cornerCircle(const QRectF& rect);

// The band along the open notch's top edge between the top bar's insets, as tall as the
// notch (at least 32) plus 1.
QRectF topBand(const QRectF& rect, const QSizeF& notchSize, double topBarInset);

// A global point in an area's local outline space.
QPointF localPoint(const QRectF& rect, QPointF point);
// A local point relative to the area's centre line, the space wing rectangles are in.
QPointF wingPoint(const QRectF& rect, QPointF local);

// The closed hover rectangle as the click-through test takes it: 2 pt taller above and below.
QRectF grownClosedRect(const QRectF& rect);

// A rectangle of the given size sharing `rect`'s top edge and horizontal centre.
QRectF keepTopCentre(const QRectF& rect, double width, double height);

// A local outline placed at its area's rectangle.
QPainterPath placed(const QPainterPath& local, const QRectF& rect);

// One outline covering every ring of `parts`. Each ring is turned the same way round first,
// so overlapping parts add up instead of cutting holes under the winding rule.
OutlinePath unionOutline(const QList<QPainterPath>& parts);

// Exact comparison; QRectF's own operator== is fuzzy.
bool sameRect(const QRectF& a, const QRectF& b);
bool samePolygon(const QPolygonF& a, const QPolygonF& b);

} // namespace hover_geometry

} // namespace tarvik
