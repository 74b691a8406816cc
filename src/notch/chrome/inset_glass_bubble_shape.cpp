/*
 * Builds the outline of a bubble held slightly inside a rectangle, with optional snapping and an
 * inward or outward offset. outline() normalises the rectangle, looks the result up in a
 * process-wide memo and, when it has to compute, runs frame, contour, snapping and inset in that
 * order. The offset goes through Clipper: curves are flattened to rings, scaled to integers,
 * united, offset and scaled back. Equality and hashing of the memo key must cover the same fields
 * for lookups to work.
 */
#include "inset_glass_bubble_shape.h"

#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_path.h"
#include "notch/outline/outline_math.h"
#include "notch/outline/outline_shapes.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

// Clipper works on integers: 1/1024 pt is far below a device pixel, and the
// largest outline plus the largest inset stays well inside its range.
constexpr double kClipperScale = 1024.0;
// Round joins deviate from the true arc by at most this, in points.
constexpr double kArcTolerance = 0.02;
// Coordinates past this are refused rather than overflow Clipper's integers.
constexpr double kMaxCoordinate = 1.0e9;

QPainterPath emptyPath()
{
    // QPainterPath defaults to odd-even filling. Winding matches the non-zero rule the rings are
    // united with, and holes survive because they run opposite to their outer ring.
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    return p;
}

bool toClipper(const QPainterPath &path, ClipperLib::Paths &out)
{
    for (const QPolygonF &ring : flattenToRings(path, kOutlineFlatness)) {
        ClipperLib::Path p;
        p.reserve(size_t(ring.size()));
        for (const QPointF &q : ring) {
            // The negated comparison also catches NaN. One bad coordinate refuses the whole path,
            // since dropping a single ring could fill a hole. Scaling turns 2.5 points into 2560.
            if (!(std::abs(q.x()) < kMaxCoordinate) || !(std::abs(q.y()) < kMaxCoordinate))
                return false;
            p.push_back({ClipperLib::cInt(std::llround(q.x() * kClipperScale)),
                         ClipperLib::cInt(std::llround(q.y() * kClipperScale))});
        }
        // Fewer than three points enclose no area. A path made only of such rings still succeeds,
        // with an empty result.
        if (p.size() >= 3)
            out.push_back(std::move(p));
    }
    return true;
}

QPainterPath fromClipper(const ClipperLib::Paths &paths)
{
    QPainterPath out = emptyPath();
    for (const auto &p : paths) {
        if (p.size() < 3)
            continue;
        QPolygonF poly;
        poly.reserve(qsizetype(p.size()) + 1);
        for (const auto &q : p)
            poly << QPointF(double(q.X) / kClipperScale, double(q.Y) / kClipperScale);
        out.addPolygon(poly);
        out.closeSubpath();
    }
    return out;
}

} // namespace

bool InsetBubbleMemoKey::operator==(const InsetBubbleMemoKey &o) const noexcept
{
    using detail::canonicalBits;
    // Compares the same canonical bits that the hash mixes, so keys that are equal also hash
    // equally.
    return base == o.base && canonicalBits(snapScale) == canonicalBits(o.snapScale)
        && canonicalBits(restPose) == canonicalBits(o.restPose)
        && canonicalBits(inset) == canonicalBits(o.inset)
        && canonicalBits(pose) == canonicalBits(o.pose);
}

size_t InsetBubbleMemoKeyHash::operator()(const InsetBubbleMemoKey &k) const noexcept
{
    size_t seed = ContourMemoKeyHash{}(k.base);
    for (double v : {k.snapScale, k.restPose, k.inset, k.pose})
        seed = detail::hashCombine(seed, detail::canonicalBits(v));
    return seed;
}

InsetBubbleMemo &insetBubbleMemo()
{
    // Never destroyed: the render thread may still ask for a clip at exit.
    static InsetBubbleMemo *memo = new InsetBubbleMemo;
    return *memo;
}

InsetGlassBubbleShape::Frame InsetGlassBubbleShape::frame(const QRectF &rectIn) const noexcept
{
    const QRectF r = rectIn.normalized();
    const QSizeF notch(nonNegative(notchSize.width()), nonNegative(notchSize.height()));
    // One point per side, or half the width when the rectangle is narrower than 2, so the width
    // never goes negative. A 400 x 200 rectangle reduces to 398 x 199.
    const double k = std::min(r.width() / 2.0, 1.0);
    const QSizeF reduced(std::max(0.0, r.width() - 2.0 * k), std::max(0.0, r.height() - 1.0));
    const BubbleFrame limit = bubbleFrame(QRectF(QPointF(), reduced), morph, notch, fineTuning);
    const BubbleFrame full = bubbleFrame(r, morph, notch, fineTuning);
    // The bubble is the smaller of two candidates: the frame for the full rectangle minus the
    // margins, and the frame for the already reduced rectangle.
    const QSizeF n(std::min(std::max(0.0, full.size.width() - 2.0 * k), limit.size.width()),
                   std::min(std::max(0.0, full.size.height() - 1.0), limit.size.height()));
    // Centred across but flush with the top, so the point taken off the height opens up at the
    // bottom.
    return {QRectF(r.center().x() - n.width() / 2.0, r.top(), n.width(), n.height()),
            limit.content};
}

InsetBubbleMemoKey InsetGlassBubbleShape::memoKey(const QRectF &rectIn) const noexcept
{
    const QRectF r = rectIn.normalized();
    // Any new field that changes the outline has to join this key, or the memo returns a path
    // built for other values.
    return {ContourMemoKey{r.x(), r.y(), r.width(), r.height(), 0, 0, notchSize.width(),
                           notchSize.height(), fineTuning, morph, warp.pull.x(), warp.pull.y()},
            snapScale, restPose, insetAmount, pose};
}

QPainterPath InsetGlassBubbleShape::path(const QRectF &rect) const
{
    return outline(rect).path;
}

OutlinePath InsetGlassBubbleShape::outline(const QRectF &rect) const
{
    const QRectF r = rect.normalized();
    // Checked before the lookup so that non-finite rectangles never become memo keys.
    if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width())
        || !std::isfinite(r.height()))
        return makeOutlinePath(emptyPath());

    return insetBubbleMemo().value(memoKey(r), [&] {
        const Frame f = frame(r);
        const BubbleOutlineBoxShape box{f.content, notchSize, fineTuning, morph, warp};
        QPainterPath p = box.path(f.bubble);
        const double w = snapWeight(pose, restPose, snapScale);
        if (w > 0.0)
            p = blendedPath(p, snappedPath(p, snapScale), w);
        // Insetting flattens the path, so it comes last: snapping and blending still work on the
        // contour's own elements.
        if (insetAmount != 0.0)
            p = insetOutlinePath(p, insetAmount);
        return makeOutlinePath(p);
    });
}

QPainterPath insetOutlinePath(const QPainterPath &path, double amount)
{
    // An unchanged path is returned with its curves intact, not flattened.
    if (!std::isfinite(amount) || amount == 0.0)
        return path;
    amount = std::clamp(amount, -kMaxOutlineInset, kMaxOutlineInset);

    ClipperLib::Paths rings;
    if (!toClipper(path, rings))
        return emptyPath();
    // Union first: the offset needs outer rings and holes oriented consistently,
    // which a non-zero path built from any curve order does not promise.
    ClipperLib::SimplifyPolygons(rings, ClipperLib::pftNonZero);

    // The miter limit of 2.0 plays no part with round joins. The arc tolerance is in Clipper
    // units, 0.02 · 1024 = 20.48.
    ClipperLib::ClipperOffset offset(2.0, kArcTolerance * kClipperScale);
    offset.AddPaths(rings, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    // Clipper grows outer rings for a positive delta, so the sign flips: an inset of 3 becomes
    // −3072. An inset deeper than the shape leaves no rings and yields an empty path.
    offset.Execute(result, -amount * kClipperScale);
    return fromClipper(result);
}

} // namespace tarvik
