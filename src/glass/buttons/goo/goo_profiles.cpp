// The numerical core of the goo: rounded tips grown out of a button's facing side and the
// bridge between two tips, solved in a side's local frame for the upper half.
#include "glass_goo_link.h"

#include "glass/buttons/goo/goo_math.h"

#include <cmath>
#include <limits>

namespace tarvik {

using namespace goo_math;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Brings an angle into -pi..pi one full turn at a time, so it expects finite input of modest size:
// 3pi/2 becomes -pi/2.
double wrapAngle(double a)
{
    while (a > kPi)
        a -= 2.0 * kPi;
    while (a < -kPi)
        a += 2.0 * kPi;
    return a;
}

} // namespace

// Signed distance to the rounded button body, negative inside, with the nearest outline point. In
// the side's frame the body spans x from -length to 0, so the facing edge lies on x = 0 and the
// goo grows towards positive x.
GlassGooLink::RectHit GlassGooLink::distanceToRect(const LinkSide& side, QPointF p)
{
    const double rc = side.cornerRadius;
    const double cx = -side.length / 2.0, cy = side.crossOffset;
    // hx and hy are the half extents of the core rectangle through the corner centres. The floor
    // at 0 keeps it from turning inside out when the radius exceeds half the size.
    const double hx = std::max(side.length / 2.0 - rc, 0.0);
    const double hy = std::max(side.crossHalf - rc, 0.0);
    const double x = p.x(), y = p.y();
    const double qx = std::abs(x - cx) - hx;
    const double qy = std::abs(y - cy) - hy;
    const double sx = x >= cx ? 1.0 : -1.0;
    const double sy = y >= cy ? 1.0 : -1.0;
    // Beyond the core on both axes the nearest point lies on a corner arc. With qx = 3, qy = 4 and
    // a radius of 2 the distance is 5 - 2 = 3.
    if (qx > 0.0 && qy > 0.0) {
        const double d = std::hypot(qx, qy);
        return {d - rc, QPointF(cx + sx * (hx + rc * qx / d), cy + sy * (hy + rc * qy / d))};
    }
    // Elsewhere the larger q names the nearer edge, also inside: qx = -5 and qy = -8 with radius 2
    // give -7 through the vertical edge.
    if (qx > qy)
        return {qx - rc, QPointF(cx + sx * (hx + rc), y)};
    return {qy - rc, QPointF(x, cy + sy * (hy + rc))};
}

// Signed distance to the body joined with its tip. The tip is an open polyline covering only the
// upper half, so the inside test closes it with the axis and the facing edge.
GlassGooLink::ShapeHit GlassGooLink::distanceToShape(const LinkSide& side, const GooPolygon& tip, QPointF p)
{
    const RectHit rect = distanceToRect(side, p);

    // With fewer than two tip points this stays at the maximum, and the body alone decides the
    // result.
    double tipDistance = std::numeric_limits<double>::max();
    QPointF tipPoint = p;
    int tipSegment = 0;
    for (std::size_t j = 0; j + 1 < tip.size(); ++j) {
        const QPointF a = tip[j], b = tip[j + 1];
        const QPointF ab = b - a;
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        // Projects p on the segment; a segment of zero length counts as its start point instead of
        // dividing by zero.
        double t = len2 > 0.0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF c = a + t * ab;
        const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
        if (d < tipDistance) {
            tipDistance = d;
            tipPoint = c;
            tipSegment = int(j);
        }
    }

    bool inside = rect.distance < 0.0;
    if (p.x() >= 0.0 && p.y() >= 0.0 && tip.size() >= 2) {
        // Lifted just off the axis, so the ray does not run along the line on which the polyline
        // ends.
        const double ry = std::max(p.y(), 0.0001);
        int crossings = 0;
        for (std::size_t j = 0; j + 1 < tip.size(); ++j) {
            const QPointF a = tip[j], b = tip[j + 1];
            // Counts a segment only if its ends lie on different sides of the ray. A vertex shared
            // by two segments is then not counted twice, and the division below never sees a
            // height of zero.
            if ((a.y() > ry) == (b.y() > ry))
                continue;
            const double xAt = a.x() + (ry - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
            if (xAt > p.x())
                ++crossings;
        }
        inside = inside || (crossings % 2 == 1);
    }

    ShapeHit hit;
    if (inside) {
        // Inside, the depth is taken to the nearer of the two outlines, but the point reported is
        // the one on the tip, even where the body's outline is closer.
        hit.distance = -std::min(std::abs(rect.distance), tipDistance);
        hit.point = tipPoint;
        hit.segment = tipSegment;
        hit.onRect = false;
    } else if (rect.distance < tipDistance) {
        hit.distance = rect.distance;
        hit.point = rect.point;
        hit.segment = 0;
        hit.onRect = true;
    } else {
        hit.distance = tipDistance;
        hit.point = tipPoint;
        hit.segment = tipSegment;
        hit.onRect = false;
    }
    return hit;
}

// Samples an arc with both ends included, or returns nothing for non-finite input. Steps stay
// within 0.15 rad and 1.5 units of length until the cap of 64: a half turn at radius 10 needs
// 20.94, so 21 steps and 22 points.
GooPolygon GlassGooLink::arc(QPointF center, double radius, double from, double to)
{
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(from) || !std::isfinite(to))
        return {};
    const double delta = to - from;
    // Computed in floating point and capped before it becomes a count.
    double n = std::ceil(std::max(std::abs(delta) / 0.15, radius * std::abs(delta) / 1.5));
    // The negated test also sends NaN to the minimum of two steps.
    if (!(n >= 3.0))
        n = 2.0;
    if (n > 64.0)
        n = 64.0;
    const int count = int(n);
    GooPolygon out;
    out.reserve(std::size_t(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double a = from + i * delta / count;
        out.emplace_back(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    }
    return out;
}

// Cuts the polyline after vertex `through` and appends the contact point, returning the piece and
// where it begins. Without an index the contact lies on the body, and the piece is that single
// point.
std::pair<GooPolygon, QPointF> GlassGooLink::tipPiece(const GooPolygon& polyline, std::optional<int> through,
                                                      QPointF end)
{
    if (!through || polyline.empty())
        return {GooPolygon{end}, end};
    const std::size_t last = std::min(std::size_t(std::max(*through, 0)), polyline.size() - 1);
    GooPolygon piece(polyline.begin(), polyline.begin() + std::ptrdiff_t(last) + 1);
    piece.push_back(end);
    return {std::move(piece), polyline.front()};
}

// Finds the upper half of a rounded tip: a circle of radius r peaking at x = reach, joined to the
// body by a concave fillet. The fillet is a ball rolled around the tip circle until it touches the
// body, made as large as the limits allow. Points run from the body contact to the axis.
std::optional<GlassGooLink::TipProfile> GlassGooLink::tipProfile(const LinkSide& side, double r)
{
    if (!std::isfinite(r) || !std::isfinite(side.reach) || !std::isfinite(side.margin))
        return std::nullopt;
    const QPointF ct(side.reach - r, 0.0);
    const double limit = 0.6 * side.margin;
    // Centre of a fillet ball that touches the tip circle from outside at angle theta.
    const auto ball = [&](double theta, double radius) {
        return ct + (r + radius) * QPointF(std::cos(theta), std::sin(theta));
    };
    const auto touches = [&](double theta, double radius) {
        return distanceToRect(side, ball(theta, radius)).distance - radius <= 0.0;
    };

    struct Trial {
        bool touched = false;
        bool acceptable = false;
        double radius = 0;
        double angle = 0;
        QPointF contact;
    };
    const auto trial = [&](double radius) {
        Trial t;
        t.radius = radius;
        // A ball that already touches the body straight ahead of the tip leaves no free angle to
        // start the search from.
        if (touches(0.0, radius))
            return t;
        int hit = 0;
        for (int j = 1; j <= 48; ++j) {
            if (touches(j * kPi / 48.0, radius)) {
                hit = j;
                break;
            }
        }
        if (hit == 0)
            return t;
        // The scan brackets the first touch within pi/48, with lo free and hi touching. Each
        // halving keeps that, so the result stays on the first contact.
        double lo = (hit - 1) * kPi / 48.0, hi = hit * kPi / 48.0;
        for (int i = 0; i < 24; ++i) {
            const double mid = (lo + hi) / 2.0;
            if (touches(mid, radius))
                hi = mid;
            else
                lo = mid;
        }
        t.touched = true;
        t.angle = (lo + hi) / 2.0;
        t.contact = distanceToRect(side, ball(t.angle, radius)).point;
        // The contact must stay within 60% of the margin along the side, and some of the tip
        // circle must remain in front of the fillet.
        t.acceptable = t.contact.y() <= limit && t.angle >= 0.08;
        return t;
    };

    std::optional<Trial> chosen;
    const Trial big = trial(300.0);
    if (big.acceptable) {
        chosen = big;
    } else {
        std::optional<Trial> fallback;
        // The smallest fillet serves as a last resort, even if its contact breaks the limits, as
        // long as it touches the body.
        const Trial small = trial(0.3);
        if (small.touched)
            fallback = small;
        std::optional<Trial> best;
        // Bisects the logarithm of the radius, which spans 0.3 to 300, so the first try is about
        // 9.5. lo rises only on success, so each accepted trial is larger than the one before.
        double lo = 0.0, hi = std::log(1000.0);
        for (int i = 0; i < 14; ++i) {
            const double mid = (lo + hi) / 2.0;
            const Trial t = trial(0.3 * std::exp(mid));
            if (t.acceptable) {
                best = t;
                lo = mid;
            } else {
                hi = mid;
            }
        }
        chosen = best ? best : fallback;
    }
    if (!chosen)
        return std::nullopt;

    const QPointF b = ball(chosen->angle, chosen->radius);
    const double h = chosen->contact.x(), f = chosen->contact.y();
    const double angle = std::atan2(f - b.y(), h - b.x());
    // The signed short turn, seen from the ball's centre, from the body contact to the tip circle.
    // Without wrapping the fillet could run the long way round the ball.
    const double n = wrapAngle(chosen->angle + kPi - angle);
    TipProfile profile;
    profile.pts = arc(b, chosen->radius, angle, angle + n);
    if (chosen->angle > 0.0) {
        const GooPolygon tipArc = arc(ct, r, chosen->angle, 0.0);
        // The first point is left out because the fillet already ends there.
        if (!tipArc.empty())
            profile.pts.insert(profile.pts.end(), tipArc.begin() + 1, tipArc.end());
    }
    profile.tb = chosen->contact;
    if (profile.pts.size() < 2)
        return std::nullopt;
    return profile;
}

// Builds the upper half of the bridge in the frame of s0, with s1 mirrored through x -> effGapC -
// x. A ball resting on both shapes carves the neck with its underside. The steps are to pick its
// radius, widen it if the neck is too thin, find its centre, and join tip pieces and arcs.
std::optional<GlassGooLink::BridgeProfile> GlassGooLink::bridgeProfile(const LinkSide& s0, const LinkSide& s1,
                                                                       TipCache& tips, double r, double effGapC,
                                                                       double smooth, double effGap, double fuse)
{
    const auto tip0 = cachedTip(tips, s0, r);
    const auto tip1 = cachedTip(tips, s1, r);
    if (!tip0 || !tip1)
        return std::nullopt;
    const auto d0 = [&](double x, double y) { return distanceToShape(s0, tip0->pts, {x, y}).distance; };
    const auto d1 = [&](double x, double y) { return distanceToShape(s1, tip1->pts, {effGapC - x, y}).distance; };
    // The x at which both shapes are equally far at height y, found by halving a range that
    // reaches one unit past each facing edge.
    const auto medial = [&](double y) {
        double lo = -1.0, hi = effGapC + 1.0;
        for (int i = 0; i < 15; ++i) {
            const double m = (lo + hi) / 2.0;
            if (d0(m, y) < d1(m, y))
                lo = m;
            else
                hi = m;
        }
        return (lo + hi) / 2.0;
    };

    // The full radius grows with r, smoothing and overlap, and fuse scales it by its square. With
    // r = 10, smooth = 0.5 and a positive effGap, w is 16; fuse = 0.5 then gives 0.03 + 0.25 *
    // 15.97, about 4.02.
    const double w = 0.8 * r * (1.0 + 2.0 * smooth) + 1.6 * std::max(0.0, -effGap);
    double radius = 0.03 + fuse * fuse * std::max(w - 0.03, 0.0);
    // A distance of at least the radius on the axis means the ball fits through between the tips.
    if (!(d0(medial(0.0), 0.0) < radius))
        return std::nullopt; // the bridge has broken

    const double marginMax = std::max(s0.margin, s1.margin);
    // Height of the centre of a ball of radius t that touches both shapes. The search treats the
    // distance as growing with height.
    const auto heightFor = [&](double t) {
        double lo = 0.0, hi = 2.0 * (r + t) + marginMax;
        for (int i = 0; i < 15; ++i) {
            const double y = (lo + hi) / 2.0;
            if (d0(medial(y), y) < t)
                lo = y;
            else
                hi = y;
        }
        return (lo + hi) / 2.0;
    };
    // The neck's half height is the centre height minus the radius, so f is negative when that is
    // below 1: a centre at 8 with radius 7.5 gives -0.5.
    const auto f = [&](double t) { return heightFor(t) - t - 1.0; };

    // Keep the neck at least 2 pt wide, raising the fillet no further than 4r + T + 2.
    const double f0 = f(radius);
    if (f0 < 0.0) {
        const double t2 = 4.0 * r + radius + 2.0;
        const double f2 = f(t2);
        if (f2 < 0.0) {
            radius = t2;
        } else {
            // False position on a bracket with f negative at tLo and not negative at tHi. When the
            // same end is replaced twice running, the value kept for the other end is halved, so
            // that end does not stick and slow the search.
            double tLo = radius, fLo = f0, tHi = t2, fHi = f2;
            int lastSide = 0; // +1 upper end replaced, -1 lower end
            for (int i = 0; i < 8; ++i) {
                if (tHi - tLo <= 0.001)
                    continue;
                const double tn = std::clamp((fHi * tLo - tHi * fLo) / (fHi - fLo), tLo, tHi);
                const double fn = f(tn);
                if (fn >= 0.0) {
                    tHi = tn;
                    fHi = fn;
                    if (lastSide == 1)
                        fLo /= 2.0;
                    lastSide = 1;
                    if (fn < 0.001)
                        break;
                } else {
                    tLo = tn;
                    fLo = fn;
                    if (lastSide == -1)
                        fHi /= 2.0;
                    lastSide = -1;
                    if (std::abs(fn) < 0.001)
                        break;
                }
            }
            // The upper end is the one known to satisfy the neck width.
            radius = tHi;
        }
    }
    const double yHat = heightFor(radius);
    const double xHat = medial(yHat);
    const QPointF c(xHat, yHat);

    // The points where the ball rests on the two shapes; the second is measured in the mirrored
    // frame and mapped back for q1.
    const ShapeHit hit0 = distanceToShape(s0, tip0->pts, c);
    const ShapeHit hit1 = distanceToShape(s1, tip1->pts, {effGapC - xHat, yHat});
    const QPointF q0 = hit0.point;
    const QPointF q1(effGapC - hit1.point.x(), hit1.point.y());

    const auto [piece0, start0] =
        tipPiece(tip0->pts, hit0.onRect ? std::nullopt : std::optional<int>(hit0.segment), q0);
    const auto [piece1, start1] =
        tipPiece(tip1->pts, hit1.onRect ? std::nullopt : std::optional<int>(hit1.segment), hit1.point);
    GooPolygon mapped1;
    mapped1.reserve(piece1.size());
    for (const QPointF& p : piece1)
        mapped1.emplace_back(effGapC - p.x(), p.y());

    const double a0 = std::atan2(q0.y() - yHat, q0.x() - xHat);
    const double a1 = std::atan2(q1.y() - yHat, q1.x() - xHat);
    const double da = wrapAngle(a1 - a0);
    // -pi/2 is the ball's lowest point, nearest the axis. Both arcs meet there, so the bridge can
    // be cut at the neck. Ending at a0 + da rather than a1 keeps the angle continuous across the
    // wrap.
    const GooPolygon arcA = arc(c, radius, a0, -kPi / 2.0);
    const GooPolygon arcB = arc(c, radius, -kPi / 2.0, a0 + da);
    if (arcA.empty() || arcB.empty())
        return std::nullopt;

    BridgeProfile out;
    out.lo = start0.x();
    out.hi = effGapC - start1.x();
    out.neck = xHat;
    out.up = piece0;
    out.up.insert(out.up.end(), arcA.begin() + 1, arcA.end());
    out.up.insert(out.up.end(), arcB.begin() + 1, arcB.end());
    // Starts one before the last point, which the arc has already added, and walks back towards
    // the second button.
    for (int i = int(mapped1.size()) - 2; i >= 0; --i)
        out.up.push_back(mapped1[std::size_t(i)]);
    // The same outline cut at the neck: each half starts at its own button, and both end on the
    // ball's lowest point.
    out.skin = piece0;
    out.skin.insert(out.skin.end(), arcA.begin() + 1, arcA.end());
    out.skinO = mapped1;
    for (int i = int(arcB.size()) - 2; i >= 0; --i)
        out.skinO.push_back(arcB[std::size_t(i)]);
    return out;
}

} // namespace tarvik
