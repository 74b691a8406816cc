#pragma once

#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

class QPainterPath;

namespace tarvik {

// Rounded neon tubes from filled outlines: the shape is rasterised, every inside point is
// lifted to the height of a circle as wide as the stroke is there, and a mirrored back
// sheet closes the body along the silhouette.
namespace TubeMesh {

struct Vec3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Path units with y negated (y up); each front vertex is followed by its back twin.
struct Mesh {
    std::vector<Vec3f> positions;
    std::vector<Vec3f> normals;
    std::vector<std::uint32_t> indices;

    bool isEmpty() const { return indices.empty(); }
};

// The largest raster side: beyond it the build gives an empty mesh.
inline constexpr int kMaxRasterSide = 2048;

// `cell` path units per raster pixel; `radiusScale` the tube's radius as a fraction of the
// local half-width. Non-finite or oversized bounds, a cell that is not positive or a bad
// scale give an empty mesh.
Mesh build(const QPainterPath& path, const QRectF& bounds, double cell, float radiusScale);
// The glass shell (scale 1) and the bright core (0.34) of one outline, sharing the raster,
// the distance field and the ridge walk.
std::pair<Mesh, Mesh> buildShellAndCore(const QPainterPath& path, const QRectF& bounds, double cell);

// Steps of the build, over row-major float grids.
float sampleBilinear(int width, int height, const std::vector<float>& grid, double x, double y);
void binomialBlur(std::vector<float>& grid, int width, int height);

// The bounding box with its minimum corner rounded down to even coordinates.
QRectF evenBounds(const QRectF& box);

} // namespace TubeMesh

} // namespace tarvik
