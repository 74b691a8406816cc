/*
 * Pure functions of the inputs with no state between calls. computeMetrics works outward from the
 * notch size to the closed size, the page sizes and last the frame and paddings; later blocks read
 * fields of `m` set by earlier ones, so their order matters. A set scrubExpansion outranks the
 * mode's plain open or closed: it drives the progress, the frame, the paddings and
 * revealExpansion, while the mode still picks the page aimed at. smoothWindow is the easing behind
 * the reveals.
 */
#include "notch/view/notch_metrics.h"

#include "notch/view/notch_view_inputs.h"
#include "notch/view/top_bar_rules.h"
#include "settings-model/nook_grid.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kCell = NookGrid::kPointsPerCell;
constexpr double kLiveActivityWings = 70.0;
constexpr double kEmptyNookRow = 260.0;
constexpr double kTabSwipeTravel = 240.0;

// The argument order of std::min matters: a NaN fails both comparisons and comes out as 1, never
// as NaN.
double clamp01(double v)
{
    return v <= 0 ? 0.0 : std::min(1.0, v);
}

double cells(qint64 n)
{
    return double(n) * kCell;
}

QSizeF lerp(QSizeF a, QSizeF b, double t)
{
    return {a.width() + t * (b.width() - a.width()), a.height() + t * (b.height() - a.height())};
}

bool open(NotchMode mode)
{
    return mode != NotchMode::closed;
}

// Only a real notch is tuned; without one the raw size passes through. A width of 200 with a
// fine-tune of 10 gives 205.
QSizeF effectiveNotchSize(const NotchViewInputs& in)
{
    if (!in.hasNotch())
        return in.rawNotchSize;
    return {in.rawNotchSize.width() + 0.5 * in.general.notchWidthFineTune,
            in.rawNotchSize.height() + 0.5 * in.general.notchHeightFineTune};
}

// During an edit the held cell count, if there is one, replaces the live count. A catalogue widget
// not yet in the row adds its own width, and that sum skips the fallback for an empty row:
// dragging 100 points over no widgets gives 100, not 260.
double pageWidthLimit(const NotchViewInputs& in)
{
    const bool editing = in.isEditing && in.hasEditSession;
    const qint64 listCells = editing && in.heldLayoutCells ? *in.heldLayoutCells : in.enabledWidgetCells;
    const double w = cells(listCells);
    if (editing && in.catalogDrag && !in.catalogDrag->kindAlreadyInRow)
        return w + in.catalogDrag->widthPoints;
    return w == 0 ? kEmptyNookRow : w;
}

QSizeF introStretch(const NotchViewInputs& in, double* lateral)
{
    *lateral = 0;
    if (!in.glass())
        return {0, 0};
    const double o = in.scrubOvershoot;
    const double dh = o > 0 ? 44.0 * (1.0 - std::exp(-o / 0.16)) : -10.0 * (1.0 - std::exp(o / 0.22));
    const double lat = in.scrubLateral;
    const double l = lat == 0 ? 0.0 : 28.0 * (1.0 - std::exp(-std::abs(lat) / 90.0));
    *lateral = l;
    return {0.35 * dh + l, dh};
}

// `s` shrinks the panel at rest but enlarges it under a pull, so its sign hangs on `pull`. With
// hover 1 and s 0.05 the result is 0.95 without a pull and 1.05 with one.
double scale(double hover, double pull, double s)
{
    return std::max(kMinPanelScale, pull > 0 ? hover + s : hover - s);
}

} // namespace

double smoothWindow(double v, double a, double b)
{
    // With a == b and v on the edge this is 0/0; std::clamp lets the NaN through and the next line
    // turns it into 0.
    const double s = std::clamp((v - a) / (b - a), 0.0, 1.0);
    return std::isfinite(s) ? s * s * (3 - 2 * s) : 0.0;
}

double revealExpansion(const NotchViewInputs& in)
{
    if (in.scrubExpansion)
        return *in.scrubExpansion;
    return open(in.mode) ? 1.0 : 0.0;
}

double revealProgress(const NotchViewInputs& in, double from, double to)
{
    return smoothWindow(revealExpansion(in), from, to);
}

NotchMetrics computeMetrics(const NotchViewInputs& in)
{
    NotchMetrics m;
    m.notchSize = effectiveNotchSize(in);
    const double nw = m.notchSize.width();
    const double nh = m.notchSize.height();
    const bool glass = in.glass();
    m.contentPadding = in.general.effectiveContentPadding();
    const double P = m.contentPadding;
    m.topBarHeight = top_bar::openBarHeight(nh);

    const bool wings = in.anyLiveActivity || in.quickPeeksShowing();
    m.closedGlassSize = QSizeF(nw + (wings ? kLiveActivityWings : 0.0), nh);

    const bool closed = in.mode == NotchMode::closed;
    m.panelHoverScale = (in.hovering || in.quickPeeksShowing()) && !in.pressing && closed && !in.animatingBack
                                && !glass && !in.scrubExpansion
                            ? 1.25
                            : 1.0;
    // The pull counts only for a closed notch at rest, so the factor 6 below only ever applies to
    // a press on an open panel. A bottom of 10 gives 1.2 across and 1.225 down when nothing else
    // scales the panel.
    const double bottom = closed && !in.animatingBack ? in.panPadding.bottom() : 0.0;
    const double pullX = 0.02 * bottom;
    m.panelScaleX = scale(m.panelHoverScale, pullX, in.scaleDown + pullX);
    const double pullY = 0.0075 * bottom;
    m.panelScaleY = scale(m.panelHoverScale, pullY, (in.scaleDown + pullY) * (closed ? 3.0 : 6.0));

    double lateral = 0;
    m.introStretch = introStretch(in, &lateral);
    // The width grew by the whole lateral part, so moving a centred frame by half of it keeps that
    // growth on the side of the pull.
    if (glass && in.scrubLateral != 0)
        m.scrubOffset = std::copysign(lateral / 2.0, in.scrubLateral);

    // Rescales what lies above the floor to 0...1: an expansion of 0.6 over a floor of 0.2 is 0.5.
    // The lower bound on the divisor covers a floor of 1 or more.
    if (in.scrubExpansion)
        m.scrubProgress = clamp01((*in.scrubExpansion - in.scrubFloor) / std::max(1.0 - in.scrubFloor, 0.0001));

    m.pageWidthLimit = pageWidthLimit(in);
    const double rowsHeight = cells(in.nookRows);
    m.nookPanelSize = QSizeF(std::max(nw, m.pageWidthLimit), m.topBarHeight + rowsHeight + 25 + (glass ? 0 : 24));
    const double trayWidth = nw <= 100 ? std::max(cells(in.trayColumns), 100.0) : std::max(cells(in.trayColumns), nw);
    m.openPanelSize = QSizeF(trayWidth, std::max({nh, cells(in.trayRows) + 40, m.topBarHeight + rowsHeight + 25}));
    if (glass) {
        m.trayPanelSize = m.openPanelSize;
    } else {
        const double t = nh > 21.12 ? nh + 16 : 48.0;
        m.trayPanelSize = QSizeF(trayWidth, std::max(nh, t + cells(in.trayRows)));
    }

    const bool tray = in.mode == NotchMode::tray;
    const bool nook = in.mode == NotchMode::nook;
    // A negative swipe leads from the Nook to the Tray, a positive one back; the wrong direction
    // clamps to 0. On the Nook, -60 gives 0.25.
    if (in.reduceMotion || !(tray || nook))
        m.tabSwipeProgress = 0;
    else
        m.tabSwipeProgress = std::clamp((tray ? 1.0 : -1.0) * in.tabSwipe / kTabSwipeTravel, 0.0, 1.0);

    // Stays empty, and scrubFrame with it, when neither a scrub nor a page with standard content
    // sets the size; readers have to check for that.
    std::optional<QSizeF> size;
    if (in.scrubExpansion) {
        // scrubProgress was set above under the same condition, so it can be read here. Every mode
        // but the tray aims at the Nook's size.
        size = lerp(m.closedGlassSize, tray ? m.trayPanelSize : m.nookPanelSize, *m.scrubProgress);
    } else if ((nook || tray) && !in.indicatorShown && in.notchState == NotchState::standardContent) {
        const QSizeF own = tray ? m.trayPanelSize : m.nookPanelSize;
        const QSizeF other = tray ? m.nookPanelSize : m.trayPanelSize;
        size = m.tabSwipeProgress == 0 ? own : lerp(own, other, m.tabSwipeProgress);
    }
    if (size) {
        // Never below zero: a missing notch with a negative stretch would turn the frame inside out.
        const QSizeF s = *size + m.introStretch;
        // A negative stretch may take the frame at most 10 points inside the notch: a notch 32
        // high keeps at least 22.
        m.scrubFrame = QSizeF(std::max({s.width(), nw - 10, 0.0}), std::max({s.height(), nh - 10, 0.0}));
    }

    // A scrub ramps the padding from 0 to P and an open panel has all of P. A closed classic notch
    // gets some only for a hover or quick peeks, and a closed glass one none.
    double d = 0;
    if (m.scrubProgress)
        d = P * *m.scrubProgress;
    else if (!closed)
        d = P;
    else if (!glass && (in.hovering || in.quickPeeksShowing()) && !in.indicatorShown)
        d = in.pressing ? 4 : 8;
    const double e = m.scrubProgress ? *m.scrubProgress : closed ? 0.0 : 1.0;
    m.scrubContentPadding = QMarginsF(d, glass ? 1.0 : 1.0 + 6.0 * e, d, d);

    if (glass) {
        TrayOutline o;
        o.bubbleSize = QSizeF(m.openPanelSize.width() + 2 * P, m.openPanelSize.height() + P);
        // Below the tab row: on a screen without a notch the bar is taller than the handle.
        o.origin = QPointF(P, m.topBarHeight + 1);
        o.inset = m.topBarHeight + 1;
        o.notchSize = m.notchSize;
        m.trayGlassOutline = o;
    }

    const bool standard = in.notchState == NotchState::standardContent;
    m.isNookPrewarming = in.nookEnabled && glass && closed && in.nookPrewarmArmed && !in.isScrubActive && standard
                         && !in.indicatorShown && !in.quickPeekCount;
    // Unlike prewarming, closing goes on under an indicator or quick peeks, so the page can finish
    // leaving.
    m.isNookClosing = glass && closed && in.nookClosing && !in.isScrubActive && standard;
    if (nook)
        m.showsNook = true;
    else if (closed)
        m.showsNook = in.isScrubActive || m.isNookPrewarming || m.isNookClosing;
    return m;
}

} // namespace tarvik
