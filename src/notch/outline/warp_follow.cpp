/*
 * Turns the bubble's warp, which bends space differently at each point, into a single affine
 * transform that an item or layer can carry. Panel state is first reduced to a Driven, then the
 * bubble's current size is rebuilt from it, a warp field is made for that size, and the field is
 * sampled at one point for displacement and stretch. Content inside the notch is also kept from
 * shrinking, while a whole layer may shrink and can have its top row pinned. Whenever no field or
 * no finite result exists, the answer is the identity.
 */
#include "warp_follow.h"

#include "bubble_contour.h"
#include "outline_math.h"

#include <QTransform>

#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

bool isFiniteTransform(const QTransform &t) noexcept
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21())
        && std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Linear part (a, b, c, d) mapping `from` to `to`.
QTransform affineMapping(const WarpAffineParts &p, QPointF from, QPointF to) noexcept
{
    // The translation is solved last so that `from` lands exactly on `to` whatever the linear part
    // does. With a = 2, c = 0, from.x = 10 and to.x = 13, tx is 13 - 20 = -7, and 2 * 10 - 7 gives
    // 13.
    const double tx = to.x() - (p.a * from.x() + p.c * from.y());
    const double ty = to.y() - (p.b * from.x() + p.d * from.y());
    return QTransform(p.a, p.b, p.c, p.d, tx, ty);
}

} // namespace

WarpAffineParts warpAffineAt(const BubbleWarpField &f, QPointF at) noexcept
{
    const double x = at.x(), y = at.y();
    const QPointF right = bubbleWarpOffset({x + 1, y}, f), left = bubbleWarpOffset({x - 1, y}, f);
    const QPointF down = bubbleWarpOffset({x, y + 1}, f), up = bubbleWarpOffset({x, y - 1}, f);
    WarpAffineParts p;
    p.offset = bubbleWarpOffset(at, f);
    // The samples lie two points apart, hence the halving. The field gives displacements, not
    // positions, so the diagonal terms need the added 1: x offsets of 0.3 on the right and 0.1 on
    // the left give a = 1.1.
    p.a = 1.0 + (right.x() - left.x()) / 2.0;
    p.b = (right.y() - left.y()) / 2.0;
    p.c = (down.x() - up.x()) / 2.0;
    p.d = 1.0 + (down.y() - up.y()) / 2.0;
    return p;
}

QTransform noShrinkTransform(const QTransform &t, QPointF anchor) noexcept
{
    if (!isFiniteTransform(t) || !std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return QTransform();
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    // Closed-form singular values of a 2x2 matrix. For a pure scale of 0.5 by 2, q is 1.25 and r
    // is 0.75, so s1 = 2 and s2 = 0.5. s1 is never negative; s2 is negative when the transform
    // mirrors.
    const double e = (a + d) / 2.0, f = (a - d) / 2.0, g = (b + c) / 2.0, h = (b - c) / 2.0;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double s1 = q + r, s2 = q - r;
    const double alpha = std::atan2(g, f), beta = std::atan2(h, e);

    const double s1n = std::max(s1, 1.0);
    // Only the size of s2 is raised and its sign is kept: 0.5 becomes 1, -0.4 becomes -1, and -1.5
    // stays. Exactly 0 counts as positive.
    double s2n = s2;
    if (s2 >= -1.0 && s2 < 0.0)
        s2n = -1.0;
    else if (s2 >= 0.0 && s2 < 1.0)
        s2n = 1.0;
    // Untouched factors are plain copies, so exact comparison is enough, and returning `t` itself
    // avoids rounding from the trigonometry below.
    if (s1n == s1 && s2n == s2)
        return t;

    // Rebuilds the matrix as a turn by theta, the new scales, then a turn by phi, so the
    // directions of stretch stay those of `t`.
    const double theta = (beta - alpha) / 2.0, phi = (alpha + beta) / 2.0;
    const double cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
    const double na = s1n * cp * ct + s2n * -sp * st;
    const double nb = s1n * sp * ct + s2n * cp * st;
    const double nc = s2n * -sp * ct - s1n * cp * st;
    const double nd = s2n * cp * ct - s1n * sp * st;
    // The new linear part would move the anchor, so the translation is solved again from where `t`
    // sends it.
    const QPointF mapped = t.map(anchor);
    return QTransform(na, nb, nc, nd, mapped.x() - (na * anchor.x() + nc * anchor.y()),
                      mapped.y() - (nb * anchor.x() + nd * anchor.y()));
}

Driven makeDriven(const BubbleWarpDriveInputs &in) noexcept
{
    if (!in.attached)
        return Driven{BubbleWarp::zero(), 1.0, QSizeF(0, 0), false};
    Driven out;
    // Tuning the width keeps the warp, tuning the height drops it.
    if (!in.indicatorShown && in.translucent && !in.fineTuningHeight)
        out.warp = in.scrubWarp;
    // A scrub outranks the introduction, which outranks the mode: a scrub at 0.3 wins over an
    // intro pose of 0.8.
    if (in.scrubExpansion)
        out.pose = *in.scrubExpansion;
    else if (in.showIntro)
        out.pose = in.introPose;
    else
        out.pose = in.modeClosed ? 0.0 : 1.0;
    out.notchSize = in.notchSize;
    out.fineTuning = in.fineTuningWidth || in.fineTuningHeight;
    return out;
}

QTransform bubbleWarpContentTransform(const Driven &drive, std::optional<QSizeF> space,
                                      const QRectF &f, const BubbleMeasures &m)
{
    const QPointF pull = drive.warp.pull;
    if (std::abs(pull.x()) < 0.01 && std::abs(pull.y()) < 0.01)
        return QTransform();
    if (!space)
        return QTransform();

    const GlassMorph morph = GlassMorph::fromPose(clamp01(drive.pose));
    const double nw = nonNegative(drive.notchSize.width());
    const double nh = nonNegative(drive.notchSize.height());
    const double gw = bubbleWidthGrowth(morph.bead, morph.open, nw);
    const double gh = bubbleHeightGrowth(morph.bead, morph.open, nh);
    // The grown size is the space plus the glass growth. A space 300 wide with a growth of 20
    // gives wg = 320, and the content width below comes back to 300 unless the notch is wider.
    const double wg = space->width() + gw, hg = space->height() + gh;
    const QSizeF content(std::max(nw, wg - gw), std::max(nh, hg - gh));
    const double squeeze =
        drive.fineTuning ? 0.0 : clamp01(morph.strip) * stripFit(content, QSizeF(nw, nh));
    const QSizeF target = stripTargetSize(QSizeF(nw, nh), m);
    const double wb = lerp(wg, target.width(), squeeze), hb = lerp(hg, target.height(), squeeze);

    const auto field = makeBubbleWarpField(QSizeF(wb, hb), pull, drive.warp.pinned,
                                           drive.warp.pinInset);
    if (!field)
        return QTransform();

    // The squeezed bubble sits centred in the grown width, so field x is grown x minus half the
    // lost width: 320 squeezed to 280 gives a shift of 20. Heights share their top edge and need
    // no shift.
    const double shift = (wg - wb) / 2.0;
    const QPointF at(f.left() + f.width() / 2.0 + gw / 2.0 - shift, f.top() + f.height() / 2.0);
    const WarpAffineParts parts = warpAffineAt(*field, at);
    const QPointF p(at.x() + shift, at.y());
    const QTransform mt = affineMapping(parts, p, p + parts.offset);

    // Content coordinates into the grown bubble's frame, through the warp, and back.
    const QPointF o(f.left() + gw / 2.0, f.top());
    // QTransform products act from left to right, so the move into the grown frame has to be the
    // first factor.
    const QTransform r = QTransform::fromTranslate(o.x(), o.y()) * mt
        * QTransform::fromTranslate(-o.x(), -o.y());
    return noShrinkTransform(r, QPointF(f.width() / 2.0, f.height() / 2.0));
}

QTransform pinTopStretch(const QTransform &t, double ay, bool hasAnchor, double pinTopY,
                         double offsetY) noexcept
{
    // The floor of 1 keeps the division below from blowing up when the row lies on the pin. With
    // the pin at 10, an anchored row at 60 and an offset of 25, l is 50 and sy is 1.5, so the row
    // lands at 90 - 5 = 85.
    const double l = std::max(hasAnchor ? ay - pinTopY : ay, 1.0);
    const double sy = std::max(1.0 + offsetY / l, 0.05);
    // The zero makes y independent of x, so the pinned row stays level, and the last term maps
    // pinTopY onto itself.
    return QTransform(t.m11(), 0.0, t.m21(), sy, t.dx(), (1.0 - sy) * pinTopY);
}

QTransform BubbleWarpAffine::transform(QSizeF size, const BubbleMeasures &m) const
{
    const double w0 = size.width(), h0 = size.height();
    const BubbleFrame frame = bubbleFrame(QRectF(0, 0, w0, h0), morph, notchSize, fineTuning, m);
    const double wb = frame.size.width(), hb = frame.size.height();
    const double ox = (w0 - wb) / 2.0;

    // The first one set wins: glass fraction, then top centre, then the free point. With none of
    // them the field's own centre is used.
    std::optional<QPointF> anchor;
    if (glassHeightFraction)
        anchor = QPointF(w0 / 2.0, hb * *glassHeightFraction);
    else if (topCenterY)
        anchor = QPointF(w0 / 2.0, *topCenterY);
    else
        anchor = point;

    const auto field = makeBubbleWarpField(QSizeF(wb, hb), warp.pull, warp.pinned, warp.pinInset);
    if (!field)
        return QTransform();

    // Anchors are in container coordinates and the field in the bubble's. The bubble is centred
    // sideways and flush at the top, so only x is converted.
    const QPointF at = anchor ? QPointF(anchor->x() - ox, anchor->y()) : field->center;
    const WarpAffineParts parts = warpAffineAt(*field, at);
    const QPointF from(ox + at.x(), at.y());
    QTransform t = affineMapping(parts, from, from + parts.offset);
    if (pinTopY)
        t = pinTopStretch(t, at.y(), anchor.has_value(), *pinTopY, parts.offset.y());
    return isFiniteTransform(t) ? t : QTransform();
}

} // namespace tarvik
