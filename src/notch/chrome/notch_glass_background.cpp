/*
 * Works out how the glass behind the notch is drawn from its size, expansion, hover state and
 * warp. notchGlassBackground settles opacities, shadow scale and padding first, since the backdrop
 * rectangle and the slab recipe both depend on the padding. The recipe stores the padding and how
 * far the bubble outgrows its content, so makeNotchGlassSlabs can rebuild the contour for whatever
 * padded size it is later given.
 */
#include "notch_glass_background.h"

#include "glass/renderer/sdf_range.h"
#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_path.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_math.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

using namespace outline_math;

namespace {

bool pulled(const BubbleWarp &warp) noexcept
{
    return std::abs(warp.pull.x()) >= 0.01 || std::abs(warp.pull.y()) >= 0.01;
}

double finiteOr(double v, double fallback) noexcept
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

double notchGlassShadowScale(double expansion) noexcept
{
    // The scale stays at 0.3 up to expansion 0.45 and reaches 1 at full expansion; 0.725 gives t =
    // 0.5 and 0.65. Rounding to hundredths lets tiny changes of expansion yield the same value.
    const double t = clamp01((clamp01(expansion) - 0.45) / 0.55);
    return std::round(100.0 * (0.3 + 0.7 * smoothstep(t))) / 100.0;
}

NotchGlassBackground notchGlassBackground(const NotchGlassBackgroundInput &in)
{
    NotchGlassBackground out;
    const QSizeF z(nonNegative(in.size.width()), nonNegative(in.size.height()));
    const QSizeF notch(nonNegative(in.notchSize.width()), nonNegative(in.notchSize.height()));
    const double e = clamp01(in.expansion);
    out.expansion = e;

    const BubbleFrame f = bubbleFrame(QRectF(QPointF(), z), in.morph, notch, in.fineTuning);
    out.content = f.content;
    out.bubble = f.size;

    // The ramp ends at expansion 0.12, but the glass is opaque by 0.08, before the plain bubble
    // has fully faded. At 0.04, r is 1/3 and the glass opacity 0.5.
    const double r = std::min(e / 0.12, 1.0);
    const double a = std::min(1.5 * r, 1.0);
    if (!in.forceDisableGlass) {
        // Hovering shows the glass even at expansion 0, with an opacity of at least 0.01.
        if (in.isHovering) {
            out.glassShown = true;
            out.glassOpacity = a > 0.01 ? a : 0.01;
        } else if (e > 0.0) {
            out.glassShown = true;
            out.glassOpacity = a;
        }
    }
    out.bubbleOpacity = 1.0 - smoothstep(r);

    out.params = in.liquidGlassSettings.nativeParams();
    out.params.backdropZoom = 1.0;
    out.shadowScale = notchGlassShadowScale(e);

    double reach = 0.0;
    // Uses the shadow scale set just above. A non-finite reach becomes 0, so the 44-point minimum
    // applies.
    if (e > 0.45)
        reach = finiteOr(std::ceil(sdf_range::shadowReach(out.params) * out.shadowScale), 0.0);
    if (in.isHovering || pulled(in.warp) || e >= 0.45)
        out.padding = std::clamp(std::max(reach, 44.0), 0.0, kMaxNotchGlassPadding);

    out.cornerRadius = notchCornerRadius(in.fineTuning, out.bubble.height(), notch.height());

    const double p = out.padding;
    // Padding goes on the left, right and bottom only. A 300 x 100 bubble in a width of 400 with
    // padding 44 gives x = 6 and a size of 388 x 144.
    out.backdropRect = QRectF((z.width() - out.bubble.width()) / 2.0 - p, 0.0,
                              out.bubble.width() + 2.0 * p, out.bubble.height() + p);
    out.slabs = NotchGlassSlabs{p,
                                QSizeF(out.bubble.width() - out.content.width(),
                                       out.bubble.height() - out.content.height()),
                                notch,
                                in.fineTuning,
                                in.morph,
                                in.warp};
    return out;
}

std::vector<GlassSlab> makeNotchGlassSlabs(const NotchGlassSlabs &s, QSizeF y)
{
    const double p = s.padding;
    // Takes the padding off again: 388 x 144 becomes 300 x 100. The floor of 1 keeps the contour
    // from collapsing when the size is smaller than the padding.
    const QSizeF inner(std::max(y.width() - 2.0 * p, 1.0), std::max(y.height() - p, 1.0));
    const QSizeF content(std::max(1.0, inner.width() - s.bubbleGrowth.width()),
                         std::max(1.0, inner.height() - s.bubbleGrowth.height()));
    const BubbleContour contour = makeBubbleContour(
        {s.fineTuning, s.morph, inner.width(), inner.height(), content.width(), content.height(),
         s.notchSize.width(), s.notchSize.height()});

    Contour points = subdivideCubicContour(contour, 8);
    // The warp field is built for the unpadded bubble, so it has to be applied before the shift by
    // p. Clamping y at 0 keeps a pull from lifting points above the top edge.
    if (const auto field = makeBubbleWarpField(inner, s.warp.pull, s.warp.pinned, s.warp.pinInset)) {
        for (QPointF &pt : points) {
            const QPointF d = bubbleWarpOffset(pt, *field);
            pt = QPointF(pt.x() + d.x(), std::max(0.0, pt.y() + d.y()));
        }
    }
    for (QPointF &pt : points)
        pt.rx() += p;
    points = contourWithStartPoint(points);
    if (!contourIsFinite(points) || !std::isfinite(p))
        return {};

    GlassSlab slab;
    // Computed from inner rather than y, so the slab still fits its contour when the floor of 1
    // applied.
    slab.width = inner.width() + 2.0 * p;
    slab.height = inner.height() + p;
    slab.cornerRadius = 0.0;
    slab.ellipse = false;
    slab.contour = std::move(points);
    return {slab};
}

std::vector<GlassSlab> NotchGlassSlabs::slabs(QSizeF size) const
{
    return makeNotchGlassSlabs(*this, size);
}

GlassSlabsProvider NotchGlassSlabs::provider() const
{
    // Captures a copy, so the provider stays valid after this object is gone.
    return [s = *this](double w, double h) { return makeNotchGlassSlabs(s, QSizeF(w, h)); };
}

} // namespace tarvik
