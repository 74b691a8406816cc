/*
 * Computes the bubble's size and its outline of 21 points. Every design lists its points in the
 * same order, from the right side down, along the bottom to the left, up and back along the top,
 * so outlines can be mixed point by point. makeBubbleContour starts from the plain notch outline,
 * mixes in the strip, then mixes in a bead that itself leans toward the open design. bubbleFrame
 * works on sizes alone and shares the growth and strip rules with it. Changing the order or number
 * of points in one design breaks every mix that uses it.
 */
#include "bubble_contour.h"

#include "notch_shape.h"
#include "outline_math.h"

#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

enum class Anchor { FromStart, FromEnd, FromCenter };

// Each axis has its own anchor. Start and end anchors hold a distance in design units; a center
// anchor holds a fraction of half the size, from -1 to 1.
struct DesignPoint
{
    double x;
    Anchor ax;
    double y;
    Anchor ay;
};

using Design = std::array<DesignPoint, 21>;
constexpr Anchor S = Anchor::FromStart, E = Anchor::FromEnd, C = Anchor::FromCenter;

// At 250 x 32.5, where the scale reaches 1, the third point's center value gives y = (1 -
// 0.0153846) * 32.5 / 2 = 16.
constexpr Design kStripDesign{{
    {2, E, 0, S},
    {0, E, 9, S},
    {0, E, -0.015384615384615385, C},
    {0, E, 11.5, E},
    {2, E, 4.5, E},
    {11.5, E, 2, E},
    {21, E, -0.5, E},
    {37, E, 0, E},
    {0, C, 0, E},
    {37, S, 0, E},
    {21, S, -0.5, E},
    {11.5, S, 2, E},
    {2, S, 4.5, E},
    {0, S, 11.5, E},
    {0, S, -0.015384615384615385, C},
    {0, S, 9, S},
    {2, S, 0, S},
    {15, S, 0, S},
    {-0.29333333333333333, C, 0, S},
    {0.29333333333333333, C, 0, S},
    {15, E, 0, S},
}};

// Points 6 and 10 differ in their last digit; both are kept as designed.
constexpr Design kOpenDesign{{
    {23, E, 0, S},
    {0, E, 43, S},
    {0, E, -0.010526, C},
    {0, E, 66, E},
    {10.244591, E, 39.633717, E},
    {34, E, 23, E},
    {61.032017, E, 4.071978, E},
    {87, E, 0, E},
    {0, C, 0, E},
    {87, S, 0, E},
    {61.032018, S, 4.071978, E},
    {34, S, 23, E},
    {10.244591, S, 39.633717, E},
    {0, S, 66, E},
    {0, S, -0.010526, C},
    {0, S, 43, S},
    {23, S, 0, S},
    {97, S, 0, S},
    {-0.243767, C, 0, S},
    {0.243767, C, 0, S},
    {97, E, 0, S},
}};

// Fractions of the box instead of anchored distances. Only the ninth point lies at x = 0.5, so it
// alone stays put when the halves are spread apart.
const BubbleContour kBeadDesign{{
    {0.976562, 0},        {1, 0.149254},        {1, 0.313433},        {1, 0.462687},
    {0.975191, 0.590202}, {0.933594, 0.701493}, {0.891996, 0.812783}, {0.785156, 1},
    {0.5, 1},             {0.214844, 1},        {0.108004, 0.812784}, {0.066406, 0.701493},
    {0.024809, 0.590202}, {0, 0.462687},        {0, 0.313433},        {0, 0.149254},
    {0.023438, 0},        {0.078125, 0},        {0.359375, 0},        {0.640625, 0},
    {0.921875, 0},
}};

// Center anchors ignore the scale and follow the size. For size 400 and scale 1, 23 from the end
// gives 377, and -0.243767 from the center gives about 151.2.
double resolve(double value, Anchor anchor, double size, double scale) noexcept
{
    switch (anchor) {
    case Anchor::FromStart:
        return value * scale;
    case Anchor::FromEnd:
        return size - value * scale;
    case Anchor::FromCenter:
        return (value + 1.0) * size / 2.0;
    }
    return 0.0;
}

BubbleContour resolveDesign(const Design &design, double w, double h, double sx, double sy) noexcept
{
    BubbleContour out;
    for (size_t i = 0; i < design.size(); ++i) {
        const DesignPoint &p = design[i];
        out[i] = QPointF(resolve(p.x, p.ax, w, sx), resolve(p.y, p.ay, h, sy));
    }
    return out;
}

BubbleContour blend(const BubbleContour &a, const BubbleContour &b, double t) noexcept
{
    BubbleContour out;
    for (size_t i = 0; i < a.size(); ++i)
        out[i] = QPointF(lerp(a[i].x(), b[i].x(), t), lerp(a[i].y(), b[i].y(), t));
    return out;
}

} // namespace

// The open weight is part of the signature but never grows the bubble.
double bubbleWidthGrowth(double bead, double /*open*/, double nw) noexcept
{
    // A full bead on a notch 200 wide adds 56 + 12 = 68. Past 256 the first part is 0 but the 12
    // remain.
    return clamp01(bead) * (std::max(0.0, 256.0 - nw) + 12.0);
}

double bubbleHeightGrowth(double bead, double /*open*/, double nh) noexcept
{
    return clamp01(bead) * std::max(0.0, 67.0 - nh);
}

double stripFit(QSizeF content, QSizeF notch) noexcept
{
    // Rises from 0 at the notch's own width to 1 when the content is 40 wider.
    const double wide = smoothstep(clamp01((content.width() - notch.width()) / 40.0));
    // One unit of extra height is tolerated, then the fit fades over the next 24. With a notch of
    // 200 x 32, content of 240 x 33 fits fully and 240 x 57 not at all.
    const double tall =
        smoothstep(clamp01(std::max(0.0, content.height() - notch.height() - 1.0) / 24.0));
    return wide * (1.0 - tall);
}

QSizeF stripTargetSize(QSizeF notch, const BubbleMeasures &m) noexcept
{
    // The 66 + 12 added here returns as nw + 78 in makeBubbleContour, so the two must change
    // together.
    return {notch.width() + 66.0 + 12.0, notch.height() + m.devicePixel + m.paneRim};
}

BubbleFrame bubbleFrame(const QRectF &containerIn, const GlassMorph &morph, QSizeF notchSize,
                        bool fineTuning, const BubbleMeasures &m) noexcept
{
    const QRectF c = containerIn.normalized();
    const double nw = nonNegative(notchSize.width()), nh = nonNegative(notchSize.height());
    const double bead = clamp01(morph.bead), open = clamp01(morph.open);
    const double strip = clamp01(morph.strip);

    BubbleFrame f;
    // Takes the bead's growth back out of the container, never going below the notch. A container
    // 268 wide with a full bead on a 200 notch leaves content 200 wide.
    f.content = QSizeF(std::max(nw, c.width() - bubbleWidthGrowth(bead, open, nw)),
                       std::max(nh, c.height() - bubbleHeightGrowth(bead, open, nh)));
    f.squeeze = fineTuning ? 0.0 : strip * stripFit(f.content, QSizeF(nw, nh));
    const QSizeF target = stripTargetSize(QSizeF(nw, nh), m);
    f.size = QSizeF(lerp(c.width(), target.width(), f.squeeze),
                    lerp(c.height(), target.height(), f.squeeze));
    f.rect = QRectF(c.center().x() - f.size.width() / 2.0, c.top(), f.size.width(),
                    f.size.height());
    return f;
}

// Controls at the thirds keep the line straight and evenly paced: 0 to 9 gives 3, 6, 9.
std::array<QPointF, 3> lineAsCubic(QPointF p0, QPointF p1) noexcept
{
    const QPointF d = p1 - p0;
    return {p0 + d / 3.0, p0 + (d + d) / 3.0, p1};
}

BubbleContour notchDesignContour(double w, double h, double r, double top) noexcept
{
    const double t = clamp01(top);
    // Shrinks the top shoulder for bubbles under 388 x 285 and never enlarges it.
    const double k = std::min({w / 388.0, h / 285.0, 1.0});
    // A corner reaches 1.528665 times its radius along each edge, so the radius is cut to fit half
    // the width and the height left under the shoulder. For 200 x 32 with top 0 the limit is about
    // 20.9, so a radius of 10 stays 10.
    const double q =
        std::max(0.0, std::min(std::min(h - 142.5 * k * t, w / 2.0) / 1.528665, r));
    const double ext = 1.528665 * q;
    const double a = 0.241529 * q;

    // With top 0 both controls sit at the thirds of a straight side. With top 1 the first moves up
    // to the edge and the second to at most 43 * k, which bends the side into a shoulder.
    const double c1y = (h - ext) * (1.0 - t) / 3.0;
    const double c2y = 2.0 * (h - ext) / 3.0 + (std::min(h - ext, 43.0 * k) - 2.0 * (h - ext) / 3.0) * t;
    const QPointF start(w - 97.0 * k * t, 0.0);

    BubbleContour p;
    p[0] = {w - 23.0 * k * t, c1y};
    p[1] = {w, c2y};
    p[2] = {w, h - ext};
    p[3] = {w, h - a};
    p[4] = {w - a, h};
    p[5] = {w - ext, h};
    // The bottom is split at its middle into two cubics, to match the pieces of the other designs.
    const auto s3 = lineAsCubic(p[5], {w / 2.0, h});
    p[6] = s3[0], p[7] = s3[1], p[8] = s3[2];
    const auto s4 = lineAsCubic(p[8], {ext, h});
    p[9] = s4[0], p[10] = s4[1], p[11] = s4[2];
    p[12] = {a, h};
    p[13] = {0.0, h - a};
    p[14] = {0.0, h - ext};
    p[15] = {0.0, c2y};
    p[16] = {23.0 * k * t, c1y};
    p[17] = {97.0 * k * t, 0.0};
    // Ends exactly at start, where the first cubic begins, so the outline closes.
    const auto s7 = lineAsCubic(p[17], start);
    p[18] = s7[0], p[19] = s7[1], p[20] = s7[2];
    return p;
}

BubbleContour stripDesignContour(double w, double h) noexcept
{
    // Scales stop at 1: a wider strip keeps its corner distances and only its straight parts grow,
    // while one 125 wide halves its horizontal distances.
    return resolveDesign(kStripDesign, w, h, std::min(w / 250.0, 1.0), std::min(h / 32.5, 1.0));
}

BubbleContour openDesignContour(double w, double h) noexcept
{
    return resolveDesign(kOpenDesign, w, h, std::min(w / 400.0, 1.0), std::min(h / 285.0, 1.0));
}

const BubbleContour &beadDesignPoints() noexcept
{
    return kBeadDesign;
}

BubbleContour makeBubbleContour(const BubbleContourInput &in) noexcept
{
    // NaN passes through so the path builders refuse it; only negatives clamp.
    auto size = [](double v) { return v < 0.0 ? 0.0 : v; };
    const double w = size(in.width), h = size(in.height);
    const double cw = size(in.contentWidth), ch = size(in.contentHeight);
    const double nw = size(in.notchWidth), nh = size(in.notchHeight);
    const GlassMorph m = in.morph.clamped();

    const double r = notchCornerRadius(in.fineTuning, h, nh);
    const double s = m.bead + m.open;
    // The guard avoids dividing by zero when neither bead nor open has weight.
    const double openShare = s > 1e-6 ? clamp01(m.open / s) : 0.0;

    // Fine tuning leaves these weights at 0, so the plain notch outline is returned.
    double stripW = 0.0, beadW = 0.0, peekW = 0.0, topW = 0.0, fit = 0.0;
    if (!in.fineTuning) {
        fit = stripFit(QSizeF(cw, ch), QSizeF(nw, nh));
        stripW = m.strip * fit;
        // The strip takes its share first; at full strip weight no bead remains.
        beadW = std::min(1.0, s) * (1.0 - stripW);
        // Peek counts only when the content is within 2 of being 70 wider than the notch; at 1 off
        // it has half its weight.
        const double i0 = clamp01(std::abs(cw - nw - 70.0) * 0.5);
        const double i1 = clamp01(std::max(0.0, ch - nh - 1.0) / 24.0);
        peekW = m.peek * 0.55 * smoothstep(i1) * (1.0 - smoothstep(i0));
        topW = m.top;
    }

    BubbleContour base = notchDesignContour(w, h, r, topW);
    if (stripW > 0.001)
        base = blend(base, stripDesignContour(w, h), stripW);
    // Written as a negation so that a NaN weight also returns here.
    if (!(beadW > 0.001))
        return base;

    // One factor for both axes keeps the bead's proportions inside the bubble.
    const double c = std::min(h / 67.0, w / 256.0);
    const double beadWidth = 256.0 * c;
    const double margin = (w - beadWidth) / 2.0;
    // Each half moves outward by at least 6 unless the margin is smaller. For a 300 x 67 bubble, a
    // 200 notch and full fit, the margin is 22 and the spread 11, so the bead runs from 11 to 289.
    const double spread = std::min(margin, std::max(12.0, (nw + 78.0 - beadWidth) * fit) * 0.5);
    BubbleContour bead;
    for (size_t i = 0; i < bead.size(); ++i) {
        const QPointF uv = kBeadDesign[i];
        const double side = uv.x() < 0.5 ? -spread : (uv.x() > 0.5 ? spread : 0.0);
        bead[i] = QPointF(uv.x() * beadWidth + margin + side, uv.y() * 67.0 * c);
    }
    // Either weight alone can pull toward the open design, and together they never pass 1: 0.5 and
    // 0.5 give 0.75.
    const double toward = 1.0 - (1.0 - peekW) * (1.0 - openShare);
    return blend(base, blend(bead, openDesignContour(w, h), toward), beadW);
}

} // namespace tarvik
