/*
 * Replaces unusable numbers in a panel's inputs and answers three yes-or-no questions about that
 * panel. sanitized returns a corrected copy and leaves the original alone; the free functions read
 * whichever copy they are given and change nothing. disableTarvik builds on showsIndicatorHere, so
 * an indicator can keep an otherwise disabled panel in use.
 */
#include "notch/view/notch_view_inputs.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

double finiteOr(double v, double rest)
{
    return std::isfinite(v) ? v : rest;
}

QSizeF nonNegative(QSizeF s)
{
    // finiteOr has to come first: max alone would let positive infinity through.
    return {std::max(0.0, finiteOr(s.width(), 0.0)), std::max(0.0, finiteOr(s.height(), 0.0))};
}

QMarginsF finiteMargins(const QMarginsF& m)
{
    return {finiteOr(m.left(), 0.0), finiteOr(m.top(), 0.0), finiteOr(m.right(), 0.0), finiteOr(m.bottom(), 0.0)};
}

} // namespace

NotchViewInputs NotchViewInputs::sanitized() const
{
    NotchViewInputs s = *this;
    // A notch whose height is not a number is no notch at all.
    if (!std::isfinite(rawNotchSize.height()) || !std::isfinite(rawNotchSize.width()))
        s.rawNotchSize = QSizeF(0, 0);
    else
        s.rawNotchSize = nonNegative(rawNotchSize);
    s.screenSize = nonNegative(screenSize);
    // Fine-tune values may be negative, so only non-finite ones are replaced.
    s.general.notchWidthFineTune = finiteOr(general.notchWidthFineTune, 0.0);
    s.general.notchHeightFineTune = finiteOr(general.notchHeightFineTune, 0.0);
    s.general.handleSize = nonNegative(general.handleSize);
    s.nookRows = std::max<qint64>(0, nookRows);
    s.trayColumns = std::max<qint64>(0, trayColumns);
    s.trayRows = std::max<qint64>(0, trayRows);
    s.widgetsPadding = finiteOr(widgetsPadding, 0.0);
    s.enabledWidgetCells = std::max<qint64>(0, enabledWidgetCells);
    if (heldLayoutCells)
        s.heldLayoutCells = std::max<qint64>(0, *heldLayoutCells);
    if (catalogDrag)
        s.catalogDrag->widthPoints = std::max(0.0, finiteOr(catalogDrag->widthPoints, 0.0));
    s.tabSwapDir = tabSwapDir > 0 ? 1.0 : tabSwapDir < 0 ? -1.0 : 0.0; // NaN compares false: 0
    // Emptied rather than set to 0, because 0 would still count as a scrub value being present.
    if (scrubExpansion && !std::isfinite(*scrubExpansion))
        s.scrubExpansion.reset();
    s.scrubFloor = finiteOr(scrubFloor, 0.0);
    s.scrubOvershoot = finiteOr(scrubOvershoot, 0.0);
    s.scrubLateral = finiteOr(scrubLateral, 0.0);
    s.scaleDown = std::max(0.0, finiteOr(scaleDown, 0.0));
    s.tabSwipe = finiteOr(tabSwipe, 0.0);
    s.panPadding = finiteMargins(panPadding);
    return s;
}

bool showsIndicatorHere(const NotchViewInputs& in)
{
    return in.indicatorShown && in.isMainScreen;
}

bool hiddenForFullscreen(const NotchViewInputs& in)
{
    switch (in.general.showInFullscreen) {
    case FullscreenOption::allMonitors:
        return false;
    case FullscreenOption::notchedScreens:
        // A notched screen keeps its panel even under a fullscreen application.
        return in.hasNotch() ? false : in.isFullScreen;
    default:
        return in.isFullScreen;
    }
}

bool disableTarvik(const NotchViewInputs& in)
{
    // All three must hold: a screen with a notch is never disabled, and one without is spared by
    // the setting or by an indicator shown here.
    return !in.hasNotch() && !in.general.enableOnNonNotchScreens && !showsIndicatorHere(in);
}

} // namespace tarvik
