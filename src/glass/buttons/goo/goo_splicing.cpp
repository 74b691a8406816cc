// Button outlines as polygons: flattened, spliced with goo, merged with a fused partner
// and turned back into cubic contours. Plain polygon steps on point lists, so the split
// index of a merge stays meaningful.
#include "glass_goo_link.h"

#include "glass/buttons/goo/goo_math.h"

#include <cmath>

namespace tarvik {

using namespace goo_math;

namespace {

// Modulo into 0 up to but excluding n: -1 with n = 10 gives 9. Adding n to a tiny negative
// remainder can round to n itself, hence the last test.
double floatMod(double x, double n)
{
    double r = std::fmod(x, n);
    if (r < 0.0)
        r += n;
    if (r >= n)
        r = 0.0;
    return r;
}

} // namespace

// Samples each cubic at t = 1/n to 1 and leaves out the start point, which a closed contour
// repeats at its end. A contour of 145 points has 48 segments and gives 144 points for n = 3.
GooPolygon GlassGooLink::flatten(const std::vector<QPointF>& contour, int n)
{
    if (contour.size() < 4)
        return contour;
    n = std::max(n, 1);
    const std::size_t segments = (contour.size() - 1) / 3;
    GooPolygon out;
    out.reserve(segments * std::size_t(n));
    for (std::size_t s = 0; s < segments; ++s) {
        const QPointF b = contour[3 * s], d = contour[3 * s + 1], e = contour[3 * s + 2], f = contour[3 * s + 3];
        for (int j = 1; j <= n; ++j) {
            const double t = double(j) / n, u = 1.0 - t;
            out.push_back(u * u * u * b + 3 * u * u * t * d + 3 * u * t * t * e + t * t * t * f);
        }
    }
    return out;
}

// Position on the closed polygon as edge index plus fraction, so 2.25 is a quarter of the way from
// vertex 2 to 3. The end of the last edge can yield `count` itself, which callers wrap with
// floatMod.
std::pair<int, double> GlassGooLink::nearestParameter(const GooPolygon& polygon, int count, QPointF p)
{
    count = std::min(count, int(polygon.size()));
    if (count <= 0)
        return {0, 0.0};
    int bestEdge = 0;
    double bestT = 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const QPointF a = polygon[std::size_t(i)];
        const QPointF b = polygon[std::size_t((i + 1) % count)];
        const QPointF ab = b - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        double t = len2 > 0.0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF c = a + t * ab;
        const double d2 = (p.x() - c.x()) * (p.x() - c.x()) + (p.y() - c.y()) * (p.y() - c.y());
        if (d2 < best) {
            best = d2;
            bestEdge = i;
            bestT = t;
        }
    }
    return {bestEdge, bestEdge + bestT};
}

// Returns the vertices that survive the splice, in polygon order, and whether the replaced stretch
// runs forward from the outline's front to its back. The stretch holding `facing` is the one
// replaced.
std::optional<std::pair<GooPolygon, bool>> GlassGooLink::Splice::keptRun(const GooPolygon& polygon) const
{
    const int n = int(polygon.size());
    if (n <= 2 || outline.empty())
        return std::nullopt;
    const double d = nearestParameter(polygon, n, outline.front()).second;
    const double b = nearestParameter(polygon, n, outline.back()).second;
    const double h = nearestParameter(polygon, n, facing).second;
    const double g = floatMod(b - d, n);
    // Ends that fall on the same spot leave no stretch to replace.
    if (!(g > 0.0001))
        return std::nullopt;
    // With n = 10, d = 2, b = 5 and h = 3, g is 3 and exceeds 1, so 2 to 5 is replaced. The run
    // then starts after l = 5, spans m = 7, and keeps vertices 6, 7, 8, 9, 0 and 1.
    const bool forward = g > floatMod(h - d, n);
    const double l = forward ? b : d;
    const double m = floatMod((forward ? d : b) - l, n);
    GooPolygon run;
    int r = (int(std::floor(l)) + 1) % n;
    for (int taken = 0; taken < n; ++taken) {
        const double along = floatMod(r - l, n);
        if (!(along > 0.0 && along < m))
            break;
        run.push_back(polygon[std::size_t(r)]);
        r = (r + 1) % n;
    }
    return std::make_pair(std::move(run), forward);
}

// Inserts what remains of the partner's contour between the outline points `split` and `split` +
// 1, so one splice carries the whole fused partner.
std::optional<GlassGooLink::Splice> GlassGooLink::Splice::merged(const Splice& partner,
                                                                 const GooPolygon& partnerContour) const
{
    // The split needs an outline point on both sides of it.
    if (!split || *split < 0 || std::size_t(*split) + 1 >= outline.size())
        return std::nullopt;
    auto run = partner.keptRun(partnerContour);
    if (!run)
        return std::nullopt;
    // A forward run goes from the back of the partner's outline to its front. Turning it makes
    // both cases run front to back, so the insert does not cross over itself.
    if (run->second)
        std::reverse(run->first.begin(), run->first.end());
    Splice out = *this;
    out.outline.assign(outline.begin(), outline.begin() + *split + 1);
    out.outline.insert(out.outline.end(), run->first.begin(), run->first.end());
    out.outline.insert(out.outline.end(), outline.begin() + *split + 1, outline.end());
    return out;
}

GooPolygon GlassGooLink::apply(const std::vector<Splice>& splices, GooPolygon polygon)
{
    // Each splice is measured on the polygon left by the one before. One without a usable run
    // leaves the polygon as it is.
    for (const Splice& s : splices) {
        auto run = s.keptRun(polygon);
        if (!run)
            continue;
        GooPolygon next = std::move(run->first);
        // A forward run ends where the outline's front attaches, so the outline follows as stored.
        // Otherwise the run ends at its back and the outline is added in reverse.
        if (run->second)
            next.insert(next.end(), s.outline.begin(), s.outline.end());
        else
            next.insert(next.end(), s.outline.rbegin(), s.outline.rend());
        polygon = std::move(next);
    }
    return polygon;
}

std::vector<QPointF> GlassGooLink::cubicContour(const GooPolygon& polygon, QPointF origin)
{
    GooPolygon kept;
    kept.reserve(polygon.size());
    for (const QPointF& p : polygon) {
        if (!finite(p))
            continue;
        const QPointF q = p - origin;
        // Compared with the last point kept rather than the last one read, so a series of tiny
        // steps cannot vanish as a whole.
        if (!kept.empty() && std::hypot(q.x() - kept.back().x(), q.y() - kept.back().y()) < 0.05)
            continue;
        kept.push_back(q);
    }
    if (kept.size() < 2)
        return {};
    // The same check across the seam, because the loop below closes the contour itself.
    if (std::hypot(kept.back().x() - kept.front().x(), kept.back().y() - kept.front().y()) < 0.05)
        kept.pop_back();
    if (kept.size() < 3)
        return {};
    std::vector<QPointF> out;
    out.reserve(1 + 3 * kept.size());
    out.push_back(kept.front());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const QPointF a = kept[i], b = kept[(i + 1) % kept.size()];
        // Control points at the thirds make each cubic a straight edge. A triangle becomes 1 + 3 *
        // 3 = 10 points, the last repeating the first.
        out.push_back(a + (b - a) / 3.0);
        out.push_back(a + 2.0 * (b - a) / 3.0);
        out.push_back(b);
    }
    return out;
}

} // namespace tarvik
