#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

namespace tarvik {

// An outline ready for drawing and hit-testing: the path, its flattening and
// its bounds, all from the same geometry. Copies share their data.
struct OutlinePath
{
    QPainterPath path;  // Qt::WindingFill
    QPolygonF polygon;  // every subpath flattened, joined so winding still holds
    QRectF bounds;

    bool isEmpty() const { return polygon.size() < 3; }
};

// Largest distance of the flattening from the curve, in points.
inline constexpr double kOutlineFlatness = 0.05;

OutlinePath makeOutlinePath(const QPainterPath &path);

// The subpaths of `path` as closed rings; each cubic is cut into as many
// chords as keep it within `tolerance`.
QList<QPolygonF> flattenToRings(const QPainterPath &path, double tolerance = kOutlineFlatness);

// Non-zero winding test. A polygon made by makeOutlinePath may hold several
// rings; the connecting edges cancel out.
bool outlineContains(const QPolygonF &polygon, QPointF point) noexcept;
bool outlineContains(const OutlinePath &outline, QPointF point) noexcept;

} // namespace tarvik
