/*
 * Derives the panel's whole layout description from one set of inputs and metrics, keeping no
 * state between calls. The content branch is settled first, since pages are filled in only for the
 * standard one. Frame minimums, top part values and page motion follow, and are computed whatever
 * the branch.
 */
#include "notch/view/notch_composition.h"

#include "notch/view/notch_metrics.h"
#include "notch/view/notch_reveal.h"
#include "notch/view/notch_view_inputs.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

ContentBranch branchOf(const NotchViewInputs& in)
{
    // The indicator outranks every notch state, even disabled.
    if (in.indicatorShown)
        return ContentBranch::indicator;
    switch (in.notchState) {
    case NotchState::fineTuningWidth:
        return ContentBranch::fineTuningWidth;
    case NotchState::fineTuningHeight:
        return ContentBranch::fineTuningHeight;
    case NotchState::disabled:
        return ContentBranch::disabled;
    case NotchState::showingIntro:
        return ContentBranch::intro;
    case NotchState::standardContent:
        break;
    }
    return ContentBranch::standard;
}

PageStack pagesOf(const NotchViewInputs& in, const NotchMetrics& m)
{
    // During a swap both pages are mounted, the one being left and the one arriving, and neither
    // takes hits until it ends.
    const bool swapping = isTabSwapping(in);
    PageStack p;
    p.nook = m.showsNook || (swapping && in.mode == NotchMode::tray);
    p.tray = (in.mode == NotchMode::tray && !m.showsNook) || (swapping && in.mode == NotchMode::nook);
    // Reads p.nook, so it must come after it: the drop area gives way while the nook is mounted.
    p.dropArea = !p.nook && in.mode == NotchMode::dragging;
    p.nookTakesHits = p.nook && !m.isNookClosing && !m.isNookPrewarming && !swapping;
    p.trayTakesHits = p.tray && !swapping;
    p.identityTransition = swapping;
    return p;
}

} // namespace

double handleAnimationKey(const NotchViewInputs& in)
{
    return in.general.transparentHandle || hiddenForFullscreen(in) ? 0.5 : in.general.handleSize.height();
}

Composition compose(const NotchViewInputs& in, const NotchMetrics& m)
{
    Composition c;
    c.branch = branchOf(in);
    // Without a notch the handle stands in, so the guides show there too.
    c.widthGuide = c.branch == ContentBranch::fineTuningWidth;
    c.heightGuide = c.branch == ContentBranch::fineTuningHeight;
    if (c.branch == ContentBranch::standard)
        c.pages = pagesOf(in, m);
    c.pageTransition = c.pages.identityTransition ? PageTransition{PageTransition::Kind::identity} : pageTransition(in, m);

    const bool heightTuning = in.notchState == NotchState::fineTuningHeight;
    c.minWidth = (in.hasNotch() ? m.notchSize.width() : in.general.handleSize.width()) + (heightTuning ? 40 : 0);
    // If none of these holds, minHeight stays 0 and the panel claims no height of its own.
    if (in.hasNotch() || in.general.enableOnNonNotchScreens || showsIndicatorHere(in)) {
        if (heightTuning)
            c.minHeight = 0;
        else if (in.hasNotch())
            c.minHeight = m.notchSize.height();
        else
            c.minHeight = handleAnimationKey(in);
    }
    const bool closed = in.mode == NotchMode::closed;
    c.alignTop = !in.glass() && (!closed || in.scrubExpansion.has_value());

    const bool glass = in.glass();
    c.glassSpacerWidth = closed ? m.closedGlassSize.width() : 100.0;
    c.glassQuickPeeks = glass && closed && in.quickPeekCount.has_value();
    c.glassTopBarOverlay = glass && in.notchState == NotchState::standardContent && !in.indicatorShown;
    c.classicTopBarOpacity = in.indicatorShown ? 0.0 : 1.0;
    c.topBarSidePadding = m.contentPadding / (glass ? 2.0 : 1.0);

    const double progress = m.tabSwipeProgress;
    // Progress counts away from the current page, so it is turned round in tray mode: 0.25 gives
    // 0.75 there and 0.25 otherwise.
    c.swipeProgressQ = in.mode == NotchMode::tray ? 1.0 - progress : progress;
    c.slideWidth = pageSlideWidth(m);
    c.stackOffsetX = tabSwipeOffset(in);
    // Shrinks by up to 5 percent, in proportion to the offset in either direction: 23 gives 0.975,
    // and 46 or more holds at 0.95.
    c.stackSquash = 1.0 - 0.05 * std::min(std::abs(c.stackOffsetX) / 46.0, 1.0);
    c.squashFromTrailing = c.stackOffsetX < 0;
    c.trayOffsetY = trayTabSwapOffset(in, m) + (glass ? m.topBarHeight + 1 - 41 : 0.0);
    // Held at zero so that a panel lower than 40 doesn't yield a negative height; one 200 high
    // leaves 160.
    if (glass)
        c.trayFrame = QSizeF(m.openPanelSize.width(), std::max(0.0, m.openPanelSize.height() - 32 - 8));
    c.contentBlur = contentBlur(in.scaleDown);
    return c;
}

} // namespace tarvik
