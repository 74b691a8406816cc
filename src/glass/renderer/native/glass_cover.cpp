#include "glass/renderer/native/glass_cover.h"

#include "glass/renderer/native/native_glass_material.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik::glass_cover {

namespace {

// How tall a band of a contour's cover is: finer follows its outline closer, in more quads.
constexpr double kBandPoints = 8;

bool usable(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
        && r.width() > 0 && r.height() > 0;
}

QRect outward(const QRectF& r) { return usable(r) ? r.toAlignedRect() : QRect(); }

QRect inward(const QRectF& r)
{
    if (!usable(r))
        return {};
    const double x0 = std::ceil(r.left()), y0 = std::ceil(r.top());
    const double x1 = std::floor(r.right()), y1 = std::floor(r.bottom());
    if (!(x1 > x0 && y1 > y0))
        return {};
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

QRectF grown(const QRectF& r, double by) { return r.adjusted(-by, -by, by, by); }

// Cuts a region into tiles; each gets the span of elements whose reach meets it.
void addTiles(std::vector<CoverQuad>& out, const QRegion& region, const std::vector<CoverElement>& elements,
              double reach, int tile, bool needsElements, float depth = 0)
{
    for (const QRect& r : region) {
        for (int y = r.top(); y <= r.bottom(); y += tile) {
            for (int x = r.left(); x <= r.right(); x += tile) {
                CoverQuad q;
                q.rect = QRect(x, y, std::min(tile, r.right() + 1 - x), std::min(tile, r.bottom() + 1 - y));
                q.depth = depth;
                if (needsElements) {
                    int first = -1, last = -1;
                    for (std::size_t i = 0; i < elements.size(); ++i) {
                        const QRectF& e = elements[i].rect;
                        if (usable(e) && grown(e, reach).intersects(QRectF(q.rect))) {
                            if (first < 0)
                                first = int(i);
                            last = int(i);
                        }
                    }
                    if (first < 0)
                        continue;
                    q.first = float(first);
                    q.end = float(last + 1);
                }
                out.push_back(q);
            }
        }
    }
}

} // namespace

GlassCover split(const std::vector<CoverElement>& elements, double reach, double smoothing, bool shadowed, int tile)
{
    GlassCover out;
    reach = std::isfinite(reach) ? std::max(reach, 0.0) : 0.0;
    smoothing = std::isfinite(smoothing) ? std::max(smoothing, 0.0) : 0.0;
    tile = std::max(tile, 8);
    QRegion cover, body, cores;
    for (const CoverElement& e : elements) {
        if (!usable(e.rect))
            continue; // hidden
        cover += outward(e.reached ? *e.reached : grown(e.rect, reach + 1));
        for (const QRectF& b : e.body)
            body += outward(b);
    }
    body &= cover;
    // An element farther than this from a point neither draws nor shadows it: the blend
    // leaves alone what lies `smoothing` beyond the nearest, and a drawn point lies within
    // a quarter of that (the blend's bulge), or within `reach`, of one.
    const double culled = reach + 1.25 * smoothing + 3;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        QRegion core;
        for (const QRectF& c : elements[i].core)
            core += inward(c);
        if (core.isEmpty())
            continue;
        if (elements[i].coreAlone)
            for (std::size_t j = 0; j < elements.size(); ++j)
                if (j != i)
                    if (usable(elements[j].rect))
                        core -= outward(grown(elements[j].rect, smoothing + 2));
        core = (core & body) - cores;
        addTiles(out.core, core, elements, culled, tile, false, float(elements[i].coreDepth));
        cores += core;
    }
    addTiles(out.rim, body - cores, elements, culled, tile, true);
    if (shadowed)
        addTiles(out.shadow, cover - body, elements, culled, tile, true);
    return out;
}

double flatDepth(const NativeGlassUniforms& u)
{
    double flat = 1;
    const auto spent = [&flat](double depth) { flat = std::max(flat, depth); };
    spent(std::max(double(u.refraction[1]), 0.001));
    spent(std::max(double(u.refraction[3]), 0.001));
    if (u.bleed[1] > 0 && u.bleed[2] > 0)
        spent(u.bleed[1]);
    if (u.aberration[0] > 0 && u.aberration[1] > 0)
        spent(u.aberration[1]);
    spent(u.derived[1]); // the highlight's width
    spent(-double(u.ringDistance[0]));
    return std::isfinite(flat) ? flat + 1 : std::numeric_limits<double>::infinity();
}

double shadowFalloff(double radius, double blur)
{
    const double sigma = std::max(0.25 * (radius + blur), 0.5);
    return -1 / (2 * sigma * sigma);
}

double shadowExtent(const NativeGlassUniforms& u, double scale)
{
    if (!(u.shadow[2] > 0))
        return 0;
    if (!(scale > 0 && scale <= 1))
        return std::numeric_limits<double>::infinity();
    // Its lengths grow with the scale: taken at full scale (and at full opacity) a shadow
    // that grows or fades keeps its quads. exp(ds^2 * falloff) falls below 1/510 past ds,
    // and the offset moves that out along the normal by at most its length.
    const double falloff = shadowFalloff(u.shadow2[0] / scale, u.shadow[3] / scale);
    const double ds = std::sqrt(std::log(510.0) / -falloff);
    const double extent = (std::hypot(double(u.shadow[0]), double(u.shadow[1])) + double(u.shadow2[2])) / scale + ds;
    return std::isfinite(extent) ? std::max(extent, 0.0) + 1 : std::numeric_limits<double>::infinity();
}

CoverElement box(const QRectF& rect, double radius, double slack, double flat)
{
    CoverElement e;
    e.rect = rect;
    e.body = {grown(rect, slack)};
    // Inside the corners' centres a box's depth is its radius plus the distance to the
    // inset edges, so an inset of the larger of the two is at least `flat` deep.
    if (std::isfinite(flat)) {
        const double inset = std::max(flat, std::max(radius, 0.0));
        const QRectF core = rect.adjusted(inset, inset, -inset, -inset);
        if (usable(core))
            e.core = {core};
        e.coreDepth = flat;
    }
    return e;
}

CoverElement contour(const QRectF& drawn, const SDFField* field, double zero, double one, double slack,
                     double reach)
{
    CoverElement e;
    e.rect = drawn;
    const int w = field ? field->size.width() : 0, h = field ? field->size.height() : 0;
    const bool summed = field && w > 0 && h > 0 && int(field->columnMax.size()) == w && int(field->rowMax.size()) == h
        && int(field->rows.size()) == h;
    if (!summed || !usable(drawn) || !(zero - one > 0) || !(zero > slack)) {
        // Without its summary (or with distances that reach past its edge) it may cover
        // all of its rectangle and a little beyond.
        e.rect = grown(drawn, std::isfinite(zero) ? std::max(0.0, slack - zero) : 0.0);
        e.body = {grown(e.rect, slack)};
        return e;
    }
    const double sx = drawn.width() / w, sy = drawn.height() / h;
    // Where the distance zero - v (zero - one) comes within `within` of the outline; a sample
    // blends its neighbours, hence a texel more each way.
    const auto near = [&](double within, int& x0, int& x1, int& y0, int& y1) {
        const double threshold = (zero - within) / (zero - one) * 65535.0;
        const auto span = [threshold](const std::vector<std::uint16_t>& max, int& first, int& last) {
            first = -1;
            for (int i = 0; i < int(max.size()); ++i)
                if (max[std::size_t(i)] > threshold) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
        };
        span(field->columnMax, x0, x1);
        span(field->rowMax, y0, y1);
        if (x0 < 0 || y0 < 0)
            return QRectF();
        return QRectF(drawn.x() + (x0 - 1) * sx, drawn.y() + (y0 - 1) * sy, (x1 - x0 + 3) * sx, (y1 - y0 + 3) * sy)
            .intersected(drawn);
    };
    // Its shadow shows where the distance comes within `reach`; beyond the field the
    // distance is at least `zero`.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    e.reached = std::isfinite(reach) && reach < zero ? near(std::max(reach, slack), x0, x1, y0, y1)
                                                      : grown(drawn, std::max(reach - zero, 0.0) + 1);
    // The glass itself covers where it comes within `slack`.
    const QRectF bounds = near(slack, x0, x1, y0, y1);
    if (bounds.isEmpty())
        return e; // covers nothing
    // In bands of rows, following the outline: a band may cover between its rows' (and their
    // neighbours') first and last values.
    const int band = std::max(1, int(std::lround(kBandPoints / sy)));
    const auto& rows = field->rows;
    for (int yb = y0; yb <= y1; yb += band) {
        const int ye = std::min(yb + band - 1, y1);
        int left = w, right = 0;
        for (int y = std::max(0, yb - 1); y <= std::min(h - 1, ye + 1); ++y)
            if (rows[std::size_t(y)].end > rows[std::size_t(y)].first) {
                left = std::min(left, rows[std::size_t(y)].first);
                right = std::max(right, rows[std::size_t(y)].end);
            }
        const double top = yb == y0 ? yb - 1 : yb, bottom = ye == y1 ? ye + 2 : ye + 1;
        const QRectF b = QRectF(drawn.x() + (left - 1) * sx, drawn.y() + top * sy, (right - left + 2) * sx,
                                (bottom - top) * sy)
                             .intersected(bounds);
        if (right > left && usable(b))
            e.body.push_back(b);
    }
    // Where the field is full the distance is `one` and its slope nothing: the glass is flat
    // there. A sample at a point blends the texels about it, and the slope's is half a point
    // further on; a band is flat over its rows' common full run, with enough rows about it
    // full that its edges may round to whole points, and a texel and a point in from the
    // run's ends.
    int full0 = -1, full1 = -1;
    for (int y = 0; y < h; ++y)
        if (rows[std::size_t(y)].fullEnd > rows[std::size_t(y)].fullFirst) {
            full0 = full0 < 0 ? y : full0;
            full1 = y;
        }
    if (full0 < 0)
        return e;
    const int margin = int(std::ceil(1 / sy)) + 1;
    const double ox = 0.5 / sx; // half a point, in texels
    for (int yb = full0 + margin; yb <= full1 - margin; yb += band) {
        const int ye = std::min(yb + band - 1, full1 - margin);
        int first = 0, end = w;
        for (int y = yb - margin; y <= ye + margin; ++y) {
            first = std::max(first, rows[std::size_t(y)].fullFirst);
            end = std::min(end, rows[std::size_t(y)].fullEnd);
        }
        const double left = first + 0.5, right = end - 0.5 - ox;
        const double top = std::round(drawn.y() + yb * sy), bottom = std::round(drawn.y() + (ye + 1) * sy);
        const QRectF c(drawn.x() + left * sx + 1, top, (right - left) * sx - 2, bottom - top);
        if (right > left && usable(c))
            e.core.push_back(c);
    }
    if (!e.core.empty()) {
        e.coreDepth = -one;
        e.coreAlone = true;
    }
    return e;
}

} // namespace tarvik::glass_cover
