/*
 * Stateless rules that turn the inputs into fades, offsets and blurs. The reveals ease one
 * expansion through staggered windows: the top bar from 0.72, the Nook from 0.78 and the lock
 * badge from 0.85. The tab functions share isTabSwapping and the slide width, and the press
 * effects grow with scaleDown, where a negative or non-finite value counts as no press.
 */
#include "notch/view/notch_reveal.h"

#include "notch/view/notch_metrics.h"
#include "notch/view/notch_view_inputs.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kBandToward = 46.0;
constexpr double kBandAway = 12.0;
constexpr double kBandTravel = 130.0;
constexpr double kSlide = 0.4;

bool page(NotchMode mode)
{
    return mode == NotchMode::nook || mode == NotchMode::tray;
}

double nonNegativeFinite(double v)
{
    return std::isfinite(v) ? std::max(0.0, v) : 0.0;
}

} // namespace

bool nookScrubbing(const NotchViewInputs& in)
{
    // While the scrub settles it still counts only if the notch is closed.
    return in.isScrubActive && (!in.isScrubSettling || in.mode == NotchMode::closed);
}

NookReveal nookReveal(const NotchViewInputs& in)
{
    const double t = smoothWindow(revealExpansion(in), 0.78, 1.0);
    // At an expansion of 0.89 t is 0.5: half opaque, a blur of 4 and a scale of 0.98.
    return {t, (1 - t) * 8.0, 0.96 + 0.04 * t, nookScrubbing(in)};
}

TopBarReveal glassTopBarReveal(const NotchViewInputs& in)
{
    const double t = smoothWindow(revealExpansion(in), 0.72, 0.90);
    // Reports a scrub only while the bar is still fully hidden and the scrub is not committing.
    return {in.isScrubActive && t <= 0 && !in.scrubCommitting, t};
}

bool isTabSwapping(const NotchViewInputs& in)
{
    return in.glass() && !in.reduceMotion && in.tabSwapDir != 0 && page(in.mode);
}

double tabSwipeOffset(const NotchViewInputs& in)
{
    const double t = in.tabSwipe;
    if (t == 0 || !page(in.mode) || in.reduceMotion)
        return 0.0;
    const double d = in.mode == NotchMode::nook ? -1.0 : 1.0;
    // Positive when the swipe heads for the other page, whichever page is open. During a swap that
    // part is dropped and only the weaker pull outward remains.
    const double s = d * t;
    if (isTabSwapping(in) && s > 0)
        return 0.0;
    const double a = s > 0 ? kBandToward : kBandAway;
    // Levels off at 46 or 12 points with the sign of the swipe: -130 on the Nook gives about -29.
    return (t > 0 ? a : -a) * (1.0 - std::exp(-std::abs(t) / kBandTravel));
}

double trayTabSwapOffset(const NotchViewInputs& in, const NotchMetrics& m)
{
    if (!isTabSwapping(in) || !m.scrubFrame)
        return 0.0;
    const double rows = double(in.nookRows) * 50.0;
    const double mm = std::max(rows + 25 + 16, m.openPanelSize.height() - 32 - 8);
    // Half of what the frame lacks in height: with `mm` 260 and a frame 240 high it is 30, and a
    // taller frame gives 0.
    return std::max(0.0, mm + 40 - m.scrubFrame->height()) * 0.5;
}

double pageSlideWidth(const NotchMetrics& m)
{
    // The wider of notch and Nook row, capped by the open panel: 200 and 400 in a panel of 600
    // give 400.
    return std::min(m.openPanelSize.width(), std::max(m.notchSize.width(), m.pageWidthLimit));
}

PageTransition pageTransition(const NotchViewInputs& in, const NotchMetrics& m)
{
    using Kind = PageTransition::Kind;
    const double dir = in.tabSwapDir;
    if (dir == 0)
        return {in.glass() ? Kind::glassScaleBlur : Kind::classicScaleBlur};
    if (in.reduceMotion)
        return {Kind::opacity};
    const double d = kSlide * pageSlideWidth(m);
    // The entering page starts opposite to where the leaving one goes: direction 1 over a width of
    // 400 gives -160 and 160.
    return {Kind::swapSlide, -dir * d, dir * d};
}

PageSlide tabPageSlide(bool active, double presence, double x, double blur)
{
    if (!active)
        return {};
    // A non-finite presence counts as fully there, so the page stays visible.
    const double c = std::isfinite(presence) ? std::clamp(presence, 0.0, 1.0) : 1.0;
    const double e = c * c * (3 - 2 * c);
    return {x, e, nonNegativeFinite(blur) * (1 - e)};
}

double badgeFade(const NotchViewInputs& in)
{
    return smoothWindow(revealExpansion(in), 0.85, 1.0);
}

bool lockBadgePresent(const NotchViewInputs& in)
{
    if (page(in.mode))
        return true;
    return in.isScrubActive && badgeFade(in) > 0;
}

double lockBadgeScale(double scaleDown)
{
    return std::max(kMinPanelScale, 1.0 - nonNegativeFinite(scaleDown));
}

double lockBadgeBlur(double scaleDown)
{
    return nonNegativeFinite(scaleDown) * 100.0;
}

double contentBlur(double scaleDown)
{
    return nonNegativeFinite(scaleDown) * 150.0;
}

} // namespace tarvik
