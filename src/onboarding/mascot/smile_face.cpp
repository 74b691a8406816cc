/*
 * Turns named face shapes into outlines and points into zones. eye() and mouth() return the same
 * number of rounded boxes whatever shape is asked for, three and five, so a caller can blend one
 * shape into another lane by lane. piecePath() draws one box with Qt arcs, while partPath() and
 * closedPath() convert to integer Clipper polygons and share closedOutline(), which merges them
 * and rounds the joins. The functions keep no state, so they may be called in any order.
 */
#include "smile_face.h"

#include <QPainterPath>

#include <algorithm>
#include <clipper.hpp>
#include <cmath>
#include <vector>

namespace tarvik::SmileFace {

namespace {

constexpr SmileVec8 piece(double x, double y, double w, double h, double tl, double tr,
                          double br, double bl)
{
    return SmileVec8{{x, y, w, h, tl, tr, br, bl}};
}

constexpr SmileVec8 piece(double x, double y, double w, double h, double r)
{
    return piece(x, y, w, h, r, r, r, r);
}

// A shape made of one box is stacked copies of it, which keeps the piece count fixed; blending to
// `caret` then pulls the copies apart.
template <std::size_t N>
std::array<SmileVec8, N> repeat(const SmileVec8& p)
{
    std::array<SmileVec8, N> out;
    out.fill(p);
    return out;
}

// Lanes beyond this are clamped: the outline stays finite and fits Clipper's integers.
constexpr double kLaneLimit = 1e6;

struct Rounded {
    double x, y, w, h, tl, tr, br, bl;
};

// Makes any finite lanes drawable: width and height are at least 1 and radii are not negative, so
// values that a spring has pushed past zero still give a valid box.
std::optional<Rounded> normalised(const SmileVec8& p)
{
    for (double lane : p.v) {
        if (!std::isfinite(lane)) return std::nullopt;
    }
    auto lane = [&](int i) { return std::clamp(p[i], -kLaneLimit, kLaneLimit); };
    Rounded r{lane(0), lane(1), std::max(1.0, lane(2)), std::max(1.0, lane(3)),
              std::max(0.0, lane(4)), std::max(0.0, lane(5)), std::max(0.0, lane(6)),
              std::max(0.0, lane(7))};
    constexpr double floorSum = 0.000001;
    // One factor shrinks all four radii so that no side is shorter than its two corners. With w =
    // 20 and tl = tr = 15, and no tighter side, it is 20 / 30 and both become 10. `floorSum`
    // avoids dividing by zero when a side has no radii.
    const double f = std::min({1.0, r.w / std::max(r.tl + r.tr, floorSum),
                               r.h / std::max(r.tr + r.br, floorSum),
                               r.w / std::max(r.br + r.bl, floorSum),
                               r.h / std::max(r.bl + r.tl, floorSum)});
    r.tl *= f;
    r.tr *= f;
    r.br *= f;
    r.bl *= f;
    return r;
}

constexpr double kUnitsToClipper = 1024.0;

// Clockwise (y down) polygon of a rounded piece, corners in the order of the outline.
ClipperLib::Path piecePolygon(const Rounded& r)
{
    constexpr int kSegments = 8;  // per quarter arc: < 0.02 units error at radius 28
    ClipperLib::Path out;
    out.reserve(4 * (kSegments + 1));
    struct Corner {
        double cx, cy, radius, startAngle;
    };
    // Each corner starts a quarter turn after the previous one, so an arc ends where the next
    // straight side begins and no side needs points of its own.
    const Corner corners[4] = {
        {r.x + r.w - r.tr, r.y + r.tr, r.tr, -M_PI / 2},
        {r.x + r.w - r.br, r.y + r.h - r.br, r.br, 0.0},
        {r.x + r.bl, r.y + r.h - r.bl, r.bl, M_PI / 2},
        {r.x + r.tl, r.y + r.tl, r.tl, M_PI},
    };
    auto add = [&](double px, double py) {
        out.push_back({ClipperLib::cInt(std::llround(px * kUnitsToClipper)),
                       ClipperLib::cInt(std::llround(py * kUnitsToClipper))});
    };
    for (const Corner& c : corners) {
        if (c.radius <= 0.0) {
            add(c.cx, c.cy);
            continue;
        }
        for (int i = 0; i <= kSegments; ++i) {
            const double a = c.startAngle + (M_PI / 2) * i / kSegments;
            add(c.cx + c.radius * std::cos(a), c.cy + c.radius * std::sin(a));
        }
    }
    return out;
}

} // namespace

// Offsets are relative to the eye's centre `a`, and `s` mirrors the lopsided shapes. The outer
// wince pieces have their centres at 10.5 on the left and 337.5 on the right, both 163.5 from the
// middle line at 174.
EyePieces eye(Eye shape, int side)
{
    const double a = side == 0 ? 25.5 : 322.5;
    const double s = side == 0 ? 1.0 : -1.0;
    switch (shape) {
    case Eye::open: return repeat<3>(piece(a - 25.5, 0, 51, 95, 25.5));
    case Eye::tall: return repeat<3>(piece(a - 26, -14.5, 52, 110, 26));
    case Eye::wide: return repeat<3>(piece(a - 28, -28.5, 56, 124, 28));
    case Eye::dot: return repeat<3>(piece(a - 26, 15.5, 52, 52, 26));
    case Eye::squint: return repeat<3>(piece(a - 28, 41.5, 56, 48, 24));
    case Eye::closed: return repeat<3>(piece(a - 42, 53.5, 84, 40, 20));
    case Eye::caret:
        return {piece(a - 56, 40.5, 46, 46, 23), piece(a - 23, 12.5, 46, 46, 23),
                piece(a + 10, 40.5, 46, 46, 23)};
    case Eye::angry:
        // Needs two boxes only; the third slot repeats the first to keep the count at three.
        return {piece(a - 32, 43.5, 64, 48, 24), piece(a - 12 * s - 20, 17.5, 40, 56, 20),
                piece(a - 32, 43.5, 64, 48, 24)};
    case Eye::wince:
        return {piece(a - 15 * s - 22, 7.5, 44, 44, 22), piece(a + 15 * s - 22, 35.5, 44, 44, 22),
                piece(a - 15 * s - 22, 63.5, 44, 44, 22)};
    case Eye::wary: return repeat<3>(piece(a - 27.5, 26.5, 55, 58, 27.5));
    }
    return repeat<3>(piece(a - 25.5, 0, 51, 95, 25.5));
}

MouthPieces mouth(Mouth shape)
{
    using C = Mouth::Case;
    switch (shape.shape) {
    case C::sleep: {
        const double w = shape.amount;
        // Centred on 174. The radius is half the smaller side, so a width of 30 gives 15 and a
        // width of 84 gives 20.
        return repeat<5>(piece(174 - w / 2, 311, w, 40, std::min(w, 40.0) / 2));
    }
    case C::flat: return repeat<5>(piece(124 + shape.amount, 310, 100, 42, 21));
    case C::neutral:
    case C::grin: {
        const bool deep = shape.shape == C::grin;
        // Both variants end at y = 307, where the bar starts: 212 + 95 and 258 + 49. Change one
        // number of a pair and the corner no longer meets the bar.
        const double capY = deep ? 212 : 258;
        const double capH = deep ? 95 : 49;
        return {piece(38, capY, 49, capH, 24.5, 24.5, 0, 24.5),
                piece(87, 307, 87, 49, 0, 0, 0, 22), piece(130, 307, 88, 49, 0),
                piece(174, 307, 87, 49, 0, 0, 22, 0),
                piece(261, capY, 49, capH, 24.5, 24.5, 24.5, 0)};
    }
    case C::zigzag:
        return {piece(73, 315, 46, 46, 23), piece(112, 287, 46, 46, 23),
                piece(151, 315, 46, 46, 23), piece(190, 287, 46, 46, 23),
                piece(229, 315, 46, 46, 23)};
    case C::oh: return repeat<5>(piece(146, 300, 56, 60, 22));
    case C::frown:
        return {piece(38, 319, 49, 49, 24.5, 0, 24.5, 24.5), piece(87, 270, 87, 49, 22, 0, 0, 0),
                piece(130, 270, 88, 49, 0), piece(174, 270, 87, 49, 0, 22, 0, 0),
                piece(261, 319, 49, 49, 0, 24.5, 24.5, 24.5)};
    case C::smirk:
        return {piece(87, 307, 87, 49, 22, 0, 0, 22), piece(87, 307, 87, 49, 22, 0, 0, 22),
                piece(130, 307, 88, 49, 0), piece(174, 307, 87, 49, 0, 0, 22, 0),
                piece(261, 258, 49, 49, 24.5, 24.5, 24.5, 0)};
    }
    return mouth(Mouth::neutral());
}

std::optional<Zone> zone(SmileVec2 p)
{
    // Written as an inside test so that NaN falls out here instead of reaching a cheek.
    const bool inside = p.x >= -50 && p.x <= 398 && p.y >= -110 && p.y <= 420;
    if (!inside) return std::nullopt;
    // The order of the tests settles overlaps: the eye boxes reach up to -24.5, so (25.5, -20) is
    // an eye and not the crown. What no test claims becomes a cheek, split at 174: (174, 240) is
    // cheek 1.
    if (std::abs(p.x - 25.5) < 52 && std::abs(p.y - 47.5) < 72) return Zone::eye(0);
    if (std::abs(p.x - 322.5) < 52 && std::abs(p.y - 47.5) < 72) return Zone::eye(1);
    if (p.y < -12) return Zone::crown();
    if (p.x >= 98 && p.x <= 220 && p.y < 236) return Zone::nose();
    if (p.y > 366) return Zone::chin();
    if (p.x >= 24 && p.x <= 324 && p.y > 244) return Zone::mouth();
    return p.x < 174 ? Zone::cheek(0) : Zone::cheek(1);
}

QPainterPath piecePath(const SmileVec8& p)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const auto r = normalised(p);
    if (!r) return path;
    // Qt measures degrees counter-clockwise from three o'clock, so a sweep of -90 runs clockwise
    // on screen. A zero radius can be skipped because the lineTo() before it has already reached
    // the corner.
    auto arc = [&](double cx, double cy, double radius, double start) {
        if (radius <= 0.0) return;
        path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), start, -90);
    };
    path.moveTo(r->x + r->tl, r->y);
    path.lineTo(r->x + r->w - r->tr, r->y);
    arc(r->x + r->w - r->tr, r->y + r->tr, r->tr, 90);
    path.lineTo(r->x + r->w, r->y + r->h - r->br);
    arc(r->x + r->w - r->br, r->y + r->h - r->br, r->br, 0);
    path.lineTo(r->x + r->bl, r->y + r->h);
    arc(r->x + r->bl, r->y + r->h - r->bl, r->bl, 270);
    path.lineTo(r->x, r->y + r->tl);
    arc(r->x + r->tl, r->y + r->tl, r->tl, 180);
    path.closeSubpath();
    return path;
}

namespace {

// The polygons united, grown by `fillet` and shrunk back.
QPainterPath closedOutline(const ClipperLib::Paths& polygons, double fillet)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (polygons.empty()) return path;

    ClipperLib::Paths united;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);

    const double r = std::isfinite(fillet) ? std::clamp(fillet, 0.0, kLaneLimit) : 0.0;
    ClipperLib::Paths result = united;
    // Growing and shrinking by the same amount leaves straight edges in place but bridges narrow
    // gaps. With a fillet of 6 two boxes 10 apart meet, since they grow 12 together; at 14 apart
    // they stay separate.
    if (r > 0.0) {
        const double tolerance = 0.05 * kUnitsToClipper;
        ClipperLib::Paths grown;
        ClipperLib::ClipperOffset grow(2.0, tolerance);
        grow.AddPaths(united, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        grow.Execute(grown, r * kUnitsToClipper);
        ClipperLib::ClipperOffset shrink(2.0, tolerance);
        shrink.AddPaths(grown, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        result.clear();
        shrink.Execute(result, -r * kUnitsToClipper);
    }

    // Holes come out of Clipper wound opposite to their outer contour, so the winding fill leaves
    // them open.
    for (const ClipperLib::Path& contour : result) {
        if (contour.size() < 3) continue;
        path.moveTo(contour[0].X / kUnitsToClipper, contour[0].Y / kUnitsToClipper);
        for (std::size_t i = 1; i < contour.size(); ++i)
            path.lineTo(contour[i].X / kUnitsToClipper, contour[i].Y / kUnitsToClipper);
        path.closeSubpath();
    }
    return path;
}

} // namespace

QPainterPath partPath(std::span<const SmileVec8> pieces, double fillet)
{
    ClipperLib::Paths polygons;
    polygons.reserve(pieces.size());
    for (const SmileVec8& p : pieces) {
        if (const auto r = normalised(p)) polygons.push_back(piecePolygon(*r));
    }
    return closedOutline(polygons, fillet);
}

QPainterPath closedPath(const QPainterPath& shape, double fillet)
{
    ClipperLib::Paths polygons;
    for (const QPolygonF& polygon : shape.toSubpathPolygons()) {
        ClipperLib::Path contour;
        for (const QPointF& p : polygon) {
            // One bad or far-off point discards the whole shape, whereas partPath() leaves out
            // only the non-finite piece and clamps large lanes.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::abs(p.x()) > kLaneLimit
                || std::abs(p.y()) > kLaneLimit)
                return QPainterPath();
            contour.push_back({ClipperLib::cInt(std::llround(p.x() * kUnitsToClipper)),
                               ClipperLib::cInt(std::llround(p.y() * kUnitsToClipper))});
        }
        if (contour.size() >= 3) polygons.push_back(std::move(contour));
    }
    return closedOutline(polygons, fillet);
}

const char* name(Eye shape)
{
    // Indexed by enum value without a check, so the entries must follow the order of `Eye` and a
    // new shape needs its name here.
    static constexpr const char* names[] = {"open",   "tall",  "wide",  "dot",   "squint",
                                            "closed", "caret", "angry", "wince", "wary"};
    return names[int(shape)];
}

const char* name(Zone::Case where)
{
    static constexpr const char* names[] = {"eye", "cheek", "nose", "mouth", "crown", "chin"};
    return names[int(where)];
}

} // namespace tarvik::SmileFace
