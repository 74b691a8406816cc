/*
 * Works out where the pointer meets the notch from one panel's inputs and metrics. closedGlassBead
 * picks the bead's pose and size; closedHoverArea hangs that bead, or the plain closed size, from
 * the screen's top edge, and beadPathKey packs it into a hashable key. openHoverArea does the same
 * job for the open pages. Nothing is stored between calls, and an empty optional means the area
 * does not apply.
 */
#include "notch/view/notch_view_helpers.h"

#include "notch/outline/bubble_contour.h"
#include "notch/outline/glass_morph.h"
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_view_inputs.h"

#include <QHashFunctions>

#include <algorithm>

namespace tarvik {

namespace {

size_t hashNumber(size_t seed, double v)
{
    return detail::hashCombine(seed, detail::canonicalBits(v));
}

// A rectangle of the given size hanging from the top edge of `screen`, centred.
QRectF hangingFromTop(const QRectF& screen, double w, double h)
{
    return {screen.center().x() - w / 2.0, screen.top(), w, h};
}

} // namespace

// Mixes in the same seven values that operator== compares, so a field added to the key belongs in
// both. Sizes go in as width and height; QSizeF's own equality is fuzzy and would not match an
// exact hash.
size_t qHash(const BeadPathKey& k, size_t seed) noexcept
{
    seed = hashNumber(seed, k.pose);
    seed = hashNumber(seed, k.notchSize.width());
    seed = hashNumber(seed, k.notchSize.height());
    seed = detail::hashCombine(seed, k.fineTuning);
    seed = hashNumber(seed, k.size.width());
    seed = hashNumber(seed, k.size.height());
    return detail::hashCombine(seed, k.holdsLeftWing);
}

double quickPeekLift(const NotchViewInputs& in, const NotchMetrics& m)
{
    if (!in.glass() || in.mode != NotchMode::closed || !in.quickPeeksShowing())
        return 0.0;
    const double nh = m.notchSize.height();
    // A 20 high notch gives 32 + 26 - 20 = 38; from 32 up the lift stays at 26.
    return std::max(32.0, nh) + 26.0 - nh;
}

std::optional<ClosedGlassBead> closedGlassBead(const NotchViewInputs& in, const NotchMetrics& m)
{
    if (!in.glass() || in.indicatorShown || in.mode != NotchMode::closed)
        return std::nullopt;
    double pose = 0;
    // Hover is tested first, so a hovered notch with a live activity takes 0.45, not 0.15. A
    // collapsing hover keeps the hovered pose.
    if (in.hovering || in.hoverCollapsing)
        pose = kHoveredBeadPose;
    else if (in.quickPeeksShowing() || in.anyLiveActivity)
        pose = kRestingBeadPose;
    else
        return std::nullopt;
    const GlassMorph morph = GlassMorph::fromPose(pose);
    const double hG = bubbleHeightGrowth(morph.bead, morph.open, m.notchSize.height());
    // The negated test also turns a NaN growth into no bead.
    if (!(hG > 0))
        return std::nullopt;
    const double wG = bubbleWidthGrowth(morph.bead, morph.open, m.notchSize.width());
    return ClosedGlassBead{QSizeF(m.closedGlassSize.width() + wG, m.notchSize.height() + quickPeekLift(in, m) + hG),
                           pose};
}

std::optional<ClosedHoverGeometry> closedHoverArea(const NotchViewInputs& in, const NotchMetrics& m)
{
    if (in.mode != NotchMode::closed)
        return std::nullopt;
    // No bead is not a failure here: the area falls back to the plain closed size and beadPose
    // stays empty.
    const std::optional<ClosedGlassBead> bead = closedGlassBead(in, m);
    const QSizeF size = bead ? bead->size : m.closedGlassSize;
    ClosedHoverGeometry area;
    area.rect = hangingFromTop(in.screenFrame, size.width(), size.height());
    if (bead)
        area.beadPose = bead->pose;
    area.notchSize = m.notchSize;
    area.fineTuning = in.fineTuning();
    return area;
}

std::optional<OpenHoverGeometry> openHoverArea(const NotchViewInputs& in, const NotchMetrics& m)
{
    const bool page = in.mode == NotchMode::nook || in.mode == NotchMode::tray;
    if (!in.glass() || !page || in.indicatorShown || in.notchState != NotchState::standardContent)
        return std::nullopt;
    const double P = m.contentPadding;
    const QSizeF base = in.mode == NotchMode::tray ? m.openPanelSize : m.nookPanelSize;
    const double w = base.width() + 2 * P;
    const double h = base.height() + P;
    // With padding 10 and a 400 by 200 base, the rectangle is 420 by 211 and the inset is 5.
    return OpenHoverGeometry{hangingFromTop(in.screenFrame, w, h + 1), m.notchSize, P / 2};
}

bool allowsClosedPassthrough(const NotchViewInputs& in)
{
    return in.mode == NotchMode::closed && !in.isScrubActive && !in.isEditing && !in.indicatorShown
        && in.notchState == NotchState::standardContent;
}

std::optional<QRectF> leftWingRect(const std::optional<QRectF>& closed, const std::optional<QRectF>& closedLive,
                                   bool quickPeekListPresent, bool pointerOverLeftWing)
{
    std::optional<QRectF> r = closed;
    if (!r) {
        // A quick peek list rules out only the live rectangle; `closed` has already won if it was
        // set.
        if (quickPeekListPresent)
            return std::nullopt;
        r = closedLive;
    }
    if (!r)
        return std::nullopt;
    if (!pointerOverLeftWing)
        return r;
    // Scaled 1.2 about (minX - 7, minY - 5), joined with itself.
    const QRectF grown(r->left() + 1.4, r->top() + 1.0, r->width() * 1.2, r->height() * 1.2);
    // A 40 by 30 wing at (100, 0) grows to 48 by 36 at (101.4, 1). The union keeps the old left
    // and top edges, giving 49.4 by 37.
    return r->united(grown);
}

BeadPathKey beadPathKey(const NotchViewInputs& in, const NotchMetrics& m, const ClosedGlassBead& bead)
{
    return BeadPathKey{bead.pose, m.notchSize, in.fineTuning(), bead.size, in.pointerOverLeftWing};
}

} // namespace tarvik
