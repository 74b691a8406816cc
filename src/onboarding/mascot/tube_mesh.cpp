/*
 * Turns a filled outline into a rounded 3D body with a front and a back sheet. tubeField()
 * rasterises the path and derives a signed distance (negative inside) and a smoothed half-width
 * for the cells; tubeMesh() lifts the kept cells onto a circular cross-section and joins
 * neighbours with triangles. The field does not depend on the radius scale, so buildShellAndCore()
 * computes it once and meshes it twice. Grids are row-major, and distances stay in pixels until
 * tubeMesh() multiplies them by the cell size. Failures come out as an empty mesh.
 */
#include "onboarding/mascot/tube_mesh.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarvik::TubeMesh {

namespace {

// Finite on purpose: with real infinities, the difference of two far cells in squaredDistance1D()
// would be NaN and break its comparisons.
constexpr float kTubeFar = 1e20f;

// Exact squared distance transform of one line (lower envelope of parabolas).
void squaredDistance1D(const float* f, int n, float* out, int* v, float* z)
{
    // v[0..k] holds the positions of the parabolas on the envelope, and parabola v[k] is lowest
    // between z[k] and z[k + 1]. That is why z needs n + 1 entries.
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    for (int q = 1; q < n; ++q) {
        const auto cross = [&](int p) {
            // The place where the parabolas rooted at q and p meet. With f = 0 at both 0 and 4 it
            // is 16 / 8 = 2, the midpoint.
            return ((f[q] + float(q) * float(q)) - (f[p] + float(p) * float(p))) / float(2 * q - 2 * p);
        };
        float s = cross(v[k]);
        // z[0] is -inf, so this stops at k = 0.
        while (s <= z[k]) {
            --k;
            s = cross(v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<float>::infinity();
    }
    // The second sweep reads the envelope from left to right; k never moves back, so the whole
    // line takes linear time. The last z is +inf, which ends the inner loop.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < float(q)) ++k;
        const float d = float(q - v[k]);
        out[q] = d * d + f[v[k]];
    }
}

void squaredDistance2D(std::vector<float>& grid, int width, int height)
{
    // The scratch buffers serve both directions, so they are sized for the longer side.
    const auto n = static_cast<std::size_t>(std::max(width, height));
    std::vector<float> line(n), out(n), z(n + 1);
    std::vector<int> v(n);
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) line[std::size_t(j)] = grid[std::size_t(j) * width + i];
        squaredDistance1D(line.data(), height, out.data(), v.data(), z.data());
        for (int j = 0; j < height; ++j) grid[std::size_t(j) * width + i] = out[std::size_t(j)];
    }
    // Squared distances add per axis, so a row pass over the column results gives the exact 2D
    // value. The row is copied to `line` first because the transform writes its output while still
    // reading its input.
    for (int j = 0; j < height; ++j) {
        float* row = grid.data() + std::size_t(j) * width;
        std::copy(row, row + width, line.begin());
        squaredDistance1D(line.data(), width, row, v.data(), z.data());
    }
}

// The local half-width: walk uphill on the depth (-s) to the ridge.
std::vector<float> ridgeRadii(const std::vector<float>& s, int width, int height, std::vector<float>& mask)
{
    std::vector<float> radius(s.size(), 0.0f);
    mask.assign(s.size(), 0.0f);
    // A move is half a pixel long, so this bound lets a walk cover the longer side once.
    const int maxMoves = 2 * std::max(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const std::size_t at = std::size_t(j) * width + i;
            // The band reaches 1.5 pixels outside the outline so that rim cells, which tubeMesh()
            // may still keep, have a radius too.
            if (!(s[at] < 1.5f)) continue;
            double x = i, y = j;
            double d = -s[at];
            for (int move = 0; move < maxMoves; ++move) {
                // Central differences of s point outwards, so stepping against them goes deeper
                // into the shape. A cell on the edge of a stroke 10 pixels wide ends near the
                // middle, at a depth of about 5.
                const double gx = sampleBilinear(width, height, s, x + 1, y) - sampleBilinear(width, height, s, x - 1, y);
                const double gy = sampleBilinear(width, height, s, x, y + 1) - sampleBilinear(width, height, s, x, y - 1);
                const double len = std::hypot(gx, gy);
                if (len < 0.001) break;
                x -= 0.5 * gx / len;
                y -= 0.5 * gy / len;
                const double next = -sampleBilinear(width, height, s, x, y);
                // A gain of 0.001 or less means the ridge is reached; without this the walk would
                // hop to and fro across it until the moves run out.
                if (d + 0.001 >= next) break;
                d = next;
            }
            radius[at] = float(std::max(0.5, d));
            mask[at] = 1.0f;
        }
    }
    return radius;
}

} // namespace

float sampleBilinear(int width, int height, const std::vector<float>& g, double x, double y)
{
    // Positions off the grid read the nearest border value, so callers may step past the edge. On
    // the last column or row the second sample equals the first.
    x = std::clamp(x, 0.0, double(width - 1));
    y = std::clamp(y, 0.0, double(height - 1));
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    const auto at = [&](int yy, int xx) { return double(g[std::size_t(yy) * width + xx]); };
    return float((1 - fy) * ((1 - fx) * at(y0, x0) + fx * at(y0, x1)) + fy * ((1 - fx) * at(y1, x0) + fx * at(y1, x1)));
}

void binomialBlur(std::vector<float>& grid, int width, int height)
{
    // The weights are 1, 4, 6, 4, 1 over 16 and sum to 1, so a constant grid stays constant.
    // Border cells repeat beyond the edge.
    static constexpr float w[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
    std::vector<float> tmp(grid.size());
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            float sum = 0.0f;
            for (int k = -2; k <= 2; ++k) {
                const int ii = std::clamp(i + k, 0, width - 1);
                sum += w[k + 2] * grid[std::size_t(j) * width + ii];
            }
            tmp[std::size_t(j) * width + i] = sum;
        }
    }
    // The vertical pass reads the finished horizontal one from `tmp`; working in place would mix
    // blurred and unblurred cells.
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            float sum = 0.0f;
            for (int k = -2; k <= 2; ++k) {
                const int jj = std::clamp(j + k, 0, height - 1);
                sum += w[k + 2] * tmp[std::size_t(jj) * width + i];
            }
            grid[std::size_t(j) * width + i] = sum;
        }
    }
}

QRectF evenBounds(const QRectF& box)
{
    // The right and bottom edges stay where they are and the size grows instead: left 3.5 and
    // right 10 give x 2 and width 8. Flooring also moves negative values outwards, -1 to -2.
    const double x0 = std::floor(box.left() / 2) * 2;
    const double y0 = std::floor(box.top() / 2) * 2;
    return QRectF(x0, y0, box.right() - x0, box.bottom() - y0);
}

namespace {

// Steps 1 to 7, shared by the shell and the core of one outline.
struct TubeField {
    // W and H count cells, (ox, oy) is the grid's corner in path units, and `s` and `radius` are
    // in pixels.
    int W = 0;
    int H = 0;
    double ox = 0.0;
    double oy = 0.0;
    double cell = 1.0;
    std::vector<float> s;
    std::vector<float> radius;
};

std::optional<TubeField> tubeField(const QPainterPath& path, const QRectF& bounds, double cell)
{
    // The grid sides come from these: nothing here may be non-finite or unbounded.
    if (!std::isfinite(bounds.x()) || !std::isfinite(bounds.y()) || !std::isfinite(bounds.width())
        || !std::isfinite(bounds.height()) || bounds.width() < 0 || bounds.height() < 0)
        return std::nullopt;
    if (!std::isfinite(cell) || cell <= 0) return std::nullopt;
    // Eight extra cells leave a margin of four on each side for the outer distances and the blur.
    // The comparisons below are made on doubles, before the cast to int, so a quotient that
    // overflows to infinity is turned away as well.
    const double cols = std::ceil(bounds.width() / cell) + 8;
    const double rows = std::ceil(bounds.height() / cell) + 8;
    if (!(cols <= kMaxRasterSide) || !(rows <= kMaxRasterSide)) return std::nullopt;
    const int W = int(cols);
    const int H = int(rows);
    const double ox = bounds.x() - 4 * cell;
    const double oy = bounds.y() - 4 * cell;

    QImage coverage(W, H, QImage::Format_Grayscale8);
    if (coverage.isNull()) return std::nullopt;
    coverage.fill(0);
    {
        QPainterPath filled = path;
        // Subpaths that overlap in the same direction merge instead of cutting holes in each
        // other.
        filled.setFillRule(Qt::WindingFill);
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt applies the later call to the points first, so a point p lands at (p - origin) /
        // cell. With a cell of 0.5 and bounds starting at 10 the origin is 8, and 10 falls on
        // pixel 4. The enclosing block ends the painter before the pixels are read.
        painter.scale(1.0 / cell, 1.0 / cell);
        painter.translate(-ox, -oy);
        painter.fillPath(filled, Qt::white);
    }

    const std::size_t N = std::size_t(W) * H;
    std::vector<float> inside(N), outside(N), c(N);
    bool any = false;
    for (int j = 0; j < H; ++j) {
        const uchar* row = coverage.constScanLine(j);
        for (int i = 0; i < W; ++i) {
            const std::size_t at = std::size_t(j) * W + i;
            const bool in = row[i] >= 128;
            any = any || row[i] > 0;
            // Cells to measure from hold 0: `inside` will give the distance to the nearest outside
            // cell, `outside` the distance to the nearest inside one.
            inside[at] = in ? kTubeFar : 0.0f;
            outside[at] = in ? 0.0f : kTubeFar;
            c[at] = row[i] / 255.0f;
        }
    }
    if (!any) return std::nullopt;
    squaredDistance2D(inside, W, H);
    squaredDistance2D(outside, W, H);

    std::vector<float> s(N);
    for (std::size_t at = 0; at < N; ++at) {
        // Partly covered cells place the edge within the pixel: coverage 0.75 gives -0.25. The
        // others use cell-centre distances less half a pixel, so a full cell beside an empty one
        // gets -(1 - 0.5) = -0.5, in line with what coverage 1 would give.
        if (c[at] > 0.02f && c[at] < 0.98f) s[at] = 0.5f - c[at];
        else if (c[at] >= 0.98f) s[at] = -(std::sqrt(inside[at]) - 0.5f);
        else s[at] = std::sqrt(outside[at]) - 0.5f;
    }
    binomialBlur(s, W, H);

    std::vector<float> mask;
    std::vector<float> radius = ridgeRadii(s, W, H, mask);
    for (int pass = 0; pass < 3; ++pass) {
        // Cells outside the mask hold radius 0 and would drag the rim down. Dividing by the
        // equally blurred mask averages over masked cells alone: a radius of 4 with a weight of
        // 0.6875 inside the mask gives 2.75 / 0.6875 = 4.
        std::vector<float> r = radius, m = mask;
        binomialBlur(r, W, H);
        binomialBlur(m, W, H);
        for (std::size_t at = 0; at < N; ++at) {
            if (mask[at] > 0.0f && m[at] > 0.0001f) radius[at] = r[at] / m[at];
        }
    }
    return TubeField{W, H, ox, oy, cell, std::move(s), std::move(radius)};
}

Mesh tubeMesh(const TubeField& field, float radiusScale)
{
    Mesh mesh;
    const int W = field.W;
    const int H = field.H;
    const double ox = field.ox;
    const double oy = field.oy;
    const double cell = field.cell;
    const std::vector<float>& s = field.s;
    const std::vector<float>& radius = field.radius;
    const std::size_t N = std::size_t(W) * H;
    // The vertex index of each cell, or -1 where the cell has none.
    std::vector<std::int32_t> front(N, -1), back(N, -1);
    const auto sAt = [&](int j, int i) {
        return s[std::size_t(std::clamp(j, 0, H - 1)) * W + std::clamp(i, 0, W - 1)];
    };
    const double k = radiusScale;
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            const std::size_t at = std::size_t(j) * W + i;
            const double R = std::max(0.5, double(radius[at]) * cell);
            // M is the signed distance at which the scaled tube ends. At scale 1 it is 0, the
            // outline itself; at 0.34 with R = 10 it is -6.6, which leaves a half-width of 3.4.
            const double M = (k - 1.0) * R;
            double Nd = double(s[at]) * cell;
            if (!(Nd < M + 0.5 * cell)) continue;
            double nx = sAt(j, i + 1) - sAt(j, i - 1);
            double ny = sAt(j + 1, i) - sAt(j - 1, i);
            const double len = std::hypot(nx, ny);
            if (len > 0.00001) {
                nx /= len;
                ny /= len;
            } else {
                nx = ny = 0;
            }
            double px = ox + (i + 0.5) * cell;
            double py = oy + (j + 0.5) * cell;
            // Cells close to the rim slide along the gradient onto the contour at M, which gives a
            // smooth silhouette instead of pixel steps. Setting Nd to M makes their height 0, so
            // front and back meet there.
            if (Nd > M - 0.75 * cell) {
                px -= (Nd - M) * nx;
                py -= (Nd - M) * ny;
                Nd = M;
            }
            // u runs from 0 on the ridge to 1 at the rim. With R = 10, scale 1 and Nd = -4 it is
            // 0.6, so h is 0.8 and z is 8. The clamp covers cells deeper than their averaged
            // radius.
            const double u = std::clamp((Nd + R) / (R * k), 0.0, 1.0);
            const double h = std::sqrt(1 - u * u);
            const double z = R * k * h;
            const auto normal = [&](double hz) {
                const double l = std::sqrt(nx * u * nx * u + ny * u * ny * u + hz * hz);
                return Vec3f{float(nx * u / l), float(-ny * u / l), float(hz / l)};
            };
            if (mesh.positions.size() + 2 >= std::size_t(std::numeric_limits<std::int32_t>::max())) return Mesh{};
            front[at] = std::int32_t(mesh.positions.size());
            mesh.positions.push_back({float(px), float(-py), float(z)});
            // The small offset keeps the normal's length above zero where both the gradient and
            // the height vanish, and tilts rim normals slightly to their own side.
            mesh.normals.push_back(normal(h + 0.0001));
            back[at] = std::int32_t(mesh.positions.size());
            mesh.positions.push_back({float(px), float(-py), float(-z)});
            mesh.normals.push_back(normal(-(h + 0.0001)));
        }
    }

    auto& out = mesh.indices;
    const auto tri = [&out](std::int32_t a, std::int32_t b, std::int32_t c2) {
        out.push_back(std::uint32_t(a));
        out.push_back(std::uint32_t(b));
        out.push_back(std::uint32_t(c2));
    };
    for (int j = 0; j + 1 < H; ++j) {
        for (int i = 0; i + 1 < W; ++i) {
            const std::size_t ia = std::size_t(j) * W + i, ib = ia + 1, id = ia + W, ie = id + 1;
            const std::int32_t a = front[ia], b = front[ib], d = front[id], e = front[ie];
            const std::int32_t a2 = back[ia], b2 = back[ib], d2 = back[id], e2 = back[ie];
            const int present = (a >= 0) + (b >= 0) + (d >= 0) + (e >= 0);
            // Front triangles run counterclockwise seen from +z once y is negated, and back ones
            // the other way round, so both face outwards. A square with three vertices gets one
            // triangle per sheet; with fewer it gets none.
            if (present == 4) {
                tri(a, d, e); tri(a2, e2, d2);
                tri(a, e, b); tri(a2, b2, e2);
            } else if (present == 3) {
                if (e < 0) { tri(a, d, b); tri(a2, b2, d2); }
                else if (d < 0) { tri(a, e, b); tri(a2, b2, e2); }
                else if (b < 0) { tri(a, d, e); tri(a2, e2, d2); }
                else { tri(b, d, e); tri(b2, e2, d2); }
            }
        }
    }
    // Vertices without a triangle are dropped, so an empty mesh has no leftover data.
    if (out.empty()) return Mesh{};
    return mesh;
}

} // namespace

Mesh build(const QPainterPath& path, const QRectF& bounds, double cell, float radiusScale)
{
    // The scale is checked before the costly raster work; tubeMesh() divides by it.
    if (!std::isfinite(radiusScale) || radiusScale <= 0) return {};
    const std::optional<TubeField> field = tubeField(path, bounds, cell);
    return field ? tubeMesh(*field, radiusScale) : Mesh{};
}

std::pair<Mesh, Mesh> buildShellAndCore(const QPainterPath& path, const QRectF& bounds, double cell)
{
    const std::optional<TubeField> field = tubeField(path, bounds, cell);
    if (!field) return {};
    return {tubeMesh(*field, 1.0f), tubeMesh(*field, 0.34f)};
}

} // namespace tarvik::TubeMesh
