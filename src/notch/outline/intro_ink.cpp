/*
 * Blends the glass bubble outline into the classic notch outline. Both become one run of points
 * wound clockwise, rotated to start near the top centre and cut into nine pieces with fixed sample
 * counts, so that point k of piece i has a counterpart on the other outline and the two can be
 * mixed directly. The classic outline first goes through a Clipper union because it is drawn as
 * overlapping pieces. When either outline can't be cut, the result is whichever outline the ink
 * value is nearer to. The pose functions at the end mix eight packed values linearly.
 */
#include "intro_ink.h"

#include "notch_shape.h"
#include "outline_math.h"
#include "outline_shapes.h"

#include <QPainterPath>

#include <clipper.hpp>

#include <cmath>
#include <limits>

namespace tarvik {

using namespace outline_math;

namespace {

constexpr int kFlattenSteps = 16;
constexpr double kTopBand = 1.5;
// Samples per piece, in the order inkSegments builds them: right half of the top, upper right,
// right side, lower right, bottom, then the mirrored left. They add up to 720, the count that the
// blended path reserves.
constexpr std::array<int, 9> kSegmentPoints{60, 80, 60, 80, 160, 80, 60, 80, 60};

// Fixed-point scale for the polygon union. Outlines reaching beyond
// kClipLimit are not merged: Clipper throws on coordinates near 2^62.
constexpr double kClipScale = 65536.0;
constexpr double kClipLimit = 1e12;

// Splits edges longer than `step`: the merged outline's straight edges are
// single chords, and the blend needs a point near the top centre to start at.
InkRun densified(const InkRun &run, double step)
{
    InkRun out;
    if (run.empty())
        return out;
    out.reserve(run.size());
    out.push_back(run.front());
    for (size_t i = 1; i < run.size(); ++i) {
        const QPointF a = run[i - 1], b = run[i];
        // An edge of length 3.5 with step 1 becomes 4 pieces, so 3 points are inserted. A NaN
        // length fails the test below and leaves the edge whole, and the 4096 cap bounds the
        // output for huge edges.
        const double n = std::ceil(std::hypot(b.x() - a.x(), b.y() - a.y()) / step);
        const int pieces = n > 1.0 ? int(std::min(n, 4096.0)) : 1;
        for (int k = 1; k < pieces; ++k)
            out.push_back(a + (b - a) * (double(k) / pieces));
        out.push_back(b);
    }
    return out;
}

void walk(const QPainterPath &path, InkFlattener &f)
{
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            f.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            f.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // A curve takes three elements: this one holds the first control point, the next two
            // the second control point and the end, hence the skip by 2.
            f.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (f.current.size() >= 3)
        f.finished.push_back(std::move(f.current));
    f.current.clear();
}

} // namespace

void InkFlattener::moveTo(QPointF a)
{
    if (current.size() > 2)
        finished.push_back(std::move(current));
    current = {a};
    last = a;
}

void InkFlattener::lineTo(QPointF a)
{
    current.push_back(a);
    last = a;
}

void InkFlattener::cubicTo(QPointF c1, QPointF c2, QPointF a)
{
    // The start point is already in the run, so sampling begins at 1. `last` must stay at the
    // curve's start until the loop ends, since every sample reads it.
    for (int i = 1; i <= kFlattenSteps; ++i) {
        const double u = double(i) / kFlattenSteps, v = 1.0 - u;
        current.push_back(last * (v * v * v) + c1 * (3 * v * v * u) + c2 * (3 * v * u * u)
                          + a * (u * u * u));
    }
    last = a;
}

void InkFlattener::close()
{
    if (current.size() > 2)
        finished.push_back(std::move(current));
    current.clear();
}

// The modulo closes the ring, so a repeated closing point adds nothing. The square (0,0), (2,0),
// (2,2), (0,2) sums to 8 and returns 4.
double shoelaceArea(std::span<const QPointF> run) noexcept
{
    const size_t n = run.size();
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const QPointF a = run[i], b = run[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2.0;
}

// Sizes are compared as absolute areas because a run may be wound either way; the winner is then
// reversed if its signed area is negative. inkSegments depends on this, as it looks for the right
// side first, then the bottom, then the left.
InkRun largestRun(std::vector<InkRun> runs)
{
    if (runs.empty())
        return {};
    size_t best = 0;
    double bestArea = std::abs(shoelaceArea(runs[0]));
    for (size_t i = 1; i < runs.size(); ++i) {
        const double area = std::abs(shoelaceArea(runs[i]));
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    InkRun run = std::move(runs[best]);
    if (shoelaceArea(run) < 0.0)
        std::reverse(run.begin(), run.end());
    return run;
}

InkRun largestSubpathPoints(const QPainterPath &path)
{
    InkFlattener f;
    walk(path, f);
    return largestRun(std::move(f.finished));
}

// A closed run that repeats its first point keeps both copies, which end up side by side when the
// start moves. resampledByArcLength guards against the resulting zero-length edge.
InkRun rotatedToNearest(const InkRun &run, QPointF target)
{
    if (run.empty())
        return run;
    size_t k = 0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < run.size(); ++i) {
        const double d = std::hypot(run[i].x() - target.x(), run[i].y() - target.y());
        if (d < best) {
            best = d;
            k = i;
        }
    }
    InkRun out;
    out.reserve(run.size());
    out.insert(out.end(), run.begin() + qsizetype(k), run.end());
    out.insert(out.end(), run.begin(), run.begin() + qsizetype(k));
    return out;
}

std::optional<QRectF> pointBounds(std::span<const QPointF> run) noexcept
{
    if (run.empty())
        return std::nullopt;
    double x0 = run[0].x(), x1 = x0, y0 = run[0].y(), y1 = y0;
    for (const QPointF &p : run) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

std::optional<InkRun> resampledByArcLength(std::span<const QPointF> run, int n)
{
    if (run.empty())
        return std::nullopt;
    if (n <= 0)
        return InkRun{};
    if (run.size() == 1)
        return InkRun(size_t(n), run[0]);

    // Sample j sits at distance j * total / n along the run: a line from 0 to 10 with n = 5 gives
    // 0, 2, 4, 6 and 8. Leaving out the end lets consecutive pieces join without a doubled point.
    std::vector<double> cum(run.size(), 0.0);
    for (size_t i = 1; i < run.size(); ++i)
        cum[i] = cum[i - 1] + std::hypot(run[i].x() - run[i - 1].x(), run[i].y() - run[i - 1].y());
    const double total = cum.back();
    // A NaN point would spread NaN through every sample.
    if (!std::isfinite(total))
        return std::nullopt;
    if (total == 0.0)
        return InkRun(size_t(n), run[0]);

    InkRun out;
    out.reserve(size_t(n));
    const size_t lastSegment = run.size() - 2;
    size_t k = 0;
    for (int j = 0; j < n; ++j) {
        const double s = j * total / n;
        // Distances only grow with j, so k never has to move back. Stopping at the last segment
        // keeps k + 1 in range even if rounding pushes s past the total.
        while (k < lastSegment && s > cum[k + 1])
            ++k;
        const double len = cum[k + 1] - cum[k];
        const double f = len > 0.0 ? (s - cum[k]) / len : 0.0;
        out.push_back(run[k] + (run[k + 1] - run[k]) * f);
    }
    return out;
}

std::optional<InkSegments> inkSegments(std::span<const QPointF> run, const QRectF &r, double tol)
{
    const int n = int(run.size());
    if (n <= 16)
        return std::nullopt;
    double minY = run[0].y();
    for (const QPointF &p : run)
        minY = std::min(minY, p.y());
    const double band = minY + kTopBand;

    // j becomes the first index below the top band and t the one after the last such index, so
    // 0..j-1 and t..n-1 are the two halves of the top.
    int j = -1, t = -1;
    for (int i = 0; i < n; ++i) {
        if (run[i].y() > band) {
            if (j < 0)
                j = i;
            t = i + 1;
        }
    }
    if (j < 0)
        return std::nullopt;
    // Both ends must lie in the top band, around a bottom of at least two points.
    if (!(j >= 1 && t < n && j < t - 1))
        return std::nullopt;

    auto onRight = [&](int i) { return std::abs(run[i].x() - r.right()) <= tol; };
    auto onLeft = [&](int i) { return std::abs(run[i].x() - r.left()) <= tol; };
    auto onBottom = [&](int i) { return run[i].y() >= r.bottom() - tol; };

    // The cuts satisfy j <= a <= e < b <= c <= f <= d < t. On the right side a is the first hit
    // and e the last before b; b and c are the first and last hits on the bottom, f and d those on
    // the left after c.
    int a = -1;
    for (int i = j; i <= t - 2 && a < 0; ++i)
        if (onRight(i))
            a = i;
    if (a < 0)
        return std::nullopt;
    int b = -1;
    for (int i = a; i <= t - 2 && b < 0; ++i)
        if (onBottom(i))
            b = i;
    if (b < 0 || b == a)
        return std::nullopt;
    int c = b;
    for (int i = t - 2; i >= b; --i)
        if (onBottom(i)) {
            c = i;
            break;
        }
    int d = -1;
    for (int i = t - 2; i >= c; --i)
        if (onLeft(i)) {
            d = i;
            break;
        }
    if (d < 0)
        return std::nullopt;
    int e = a;
    for (int i = b - 1; i >= a; --i)
        if (onRight(i)) {
            e = i;
            break;
        }
    int f = d;
    for (int i = c; i <= d; ++i)
        if (onLeft(i)) {
            f = i;
            break;
        }

    // Both ends are included, so neighbours share a cut point that resampling drops from the
    // earlier piece. A one-point piece, such as the bottom when b == c, is filled with copies of
    // its point.
    auto range = [&](int from, int to) { return InkRun(run.begin() + from, run.begin() + to + 1); };
    InkRun topLeft = range(t, n - 1);
    topLeft.push_back(run[0]);
    const std::array<InkRun, 9> pieces{range(0, j - 1), range(j - 1, a), range(a, e),
                                       range(e, b),     range(b, c),     range(c, f),
                                       range(f, d),     range(d, t),     std::move(topLeft)};
    InkSegments out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto resampled = resampledByArcLength(pieces[i], kSegmentPoints[i]);
        if (!resampled)
            return std::nullopt;
        out[i] = std::move(*resampled);
    }
    return out;
}

InkRun mergedClassicRun(const QPainterPath &classic)
{
    // The classic outline is overlapping pieces; merging them under the winding
    // rule keeps the ears (an even-odd pass would cut the overlaps out).
    InkFlattener f;
    walk(classic, f);
    ClipperLib::Paths pieces;
    for (const InkRun &run : f.finished) {
        ClipperLib::Path piece;
        piece.reserve(run.size());
        for (const QPointF &p : run) {
            // Written as a negated test so that NaN is refused too. At the limit the scaled value
            // is about 6.6e16, well under 2^62.
            if (!(std::abs(p.x()) <= kClipLimit && std::abs(p.y()) <= kClipLimit))
                return {};
            piece.emplace_back(ClipperLib::cInt(std::llround(p.x() * kClipScale)),
                               ClipperLib::cInt(std::llround(p.y() * kClipScale)));
        }
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty())
        return {};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pieces, ClipperLib::ptSubject, true);
    ClipperLib::Paths merged;
    clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);

    std::vector<InkRun> runs;
    for (const ClipperLib::Path &piece : merged) {
        if (piece.size() < 3)
            continue;
        InkRun run;
        run.reserve(piece.size() + 1);
        for (const ClipperLib::IntPoint &p : piece)
            run.emplace_back(double(p.X) / kClipScale, double(p.Y) / kClipScale);
        // Clipper leaves the closing edge implicit; repeating the first point lets densified split
        // that edge as well.
        run.push_back(run.front());
        runs.push_back(densified(run, 1.0));
    }
    return largestRun(std::move(runs));
}

QPainterPath IntroInkShape::path(const QRectF &rectIn) const
{
    const QRectF r = rectIn.normalized();
    const QPainterPath classic = NotchShape{notchSize, fineTuning, 0.0}.path(r);
    // A broken ink value shows the classic outline the veil starts from.
    if (std::isnan(ink) || ink >= 0.999)
        return classic;
    const QPainterPath bubble =
        BubbleOutlineShape{1.0 - ink, notchSize, fineTuning, 0.0, 0.0, warp, morph}.path(r);
    if (ink <= 0.001)
        return bubble;

    const QPointF target(r.center().x(), r.top());
    const InkRun b = rotatedToNearest(largestSubpathPoints(bubble), target);
    const InkRun c = rotatedToNearest(mergedClassicRun(classic), target);
    // The bubble is measured against its own point bounds with a looser tolerance, the classic
    // outline against the rectangle it was built from.
    const auto bounds = pointBounds(b);
    const auto bs = bounds ? inkSegments(b, *bounds, 0.5) : std::nullopt;
    const auto cs = inkSegments(c, r, 0.05);
    if (!bs || !cs)
        return ink >= 0.5 ? classic : bubble;

    const double t = std::min(1.0, ink);
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    out.reserve(720 + 1);
    bool first = true;
    for (size_t i = 0; i < bs->size(); ++i) {
        const InkRun &from = (*bs)[i], &to = (*cs)[i];
        for (size_t k = 0; k < from.size(); ++k) {
            // Both outlines have equal sample counts per piece, so k is valid in both. At ink 0.25
            // each point has gone a quarter of the way to the classic outline.
            const QPointF q = from[k] + (to[k] - from[k]) * t;
            if (first)
                out.moveTo(q);
            else
                out.lineTo(q);
            first = false;
        }
    }
    out.closeSubpath();
    return out;
}

std::array<double, 8> PoseDrive::animatableData() const noexcept
{
    // setAnimatableData reads the same positions, so the order must change in both together.
    return {pose, morph.bead, morph.open, morph.top, morph.strip, morph.peek, warp.pull.x(),
            warp.pull.y()};
}

void PoseDrive::setAnimatableData(const std::array<double, 8> &v) noexcept
{
    pose = v[0];
    morph = GlassMorph{v[1], v[2], v[3], v[4], v[5]};
    warp.pull = QPointF(v[6], v[7]);
}

PoseDrive interpolate(const PoseDrive &from, const PoseDrive &to, double t) noexcept
{
    const auto a = from.animatableData(), b = to.animatableData();
    std::array<double, 8> mixed;
    // t is not clamped here, so a value past 1 carries the result beyond `to`.
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = lerp(a[i], b[i], t);
    PoseDrive out = to;
    out.setAnimatableData(mixed);
    return out;
}

} // namespace tarvik
