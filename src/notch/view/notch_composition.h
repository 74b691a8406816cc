#pragma once

#include "notch/view/notch_reveal.h"

#include <QSizeF>

namespace tarvik {

struct NotchMetrics;
struct NotchViewInputs;

// What the innermost content of a panel is.
enum class ContentBranch { indicator, fineTuningWidth, fineTuningHeight, disabled, intro, standard };

// The pages mounted under the top part.
struct PageStack {
    bool nook = false;
    bool dropArea = false;
    bool tray = false;
    bool nookTakesHits = false;
    bool trayTakesHits = false;
    bool identityTransition = false; // pages swap: no insertion or removal effect
    bool present() const { return nook || dropArea || tray; }
    bool operator==(const PageStack&) const = default;
};

// The panel's composition: which pieces stand where, and the sizes they are framed to.
struct Composition {
    ContentBranch branch = ContentBranch::standard;
    bool widthGuide = false;  // the width fine-tuning guide (only on a screen with a notch)
    bool heightGuide = false; // the height guide (only on a screen with a notch)
    PageStack pages;
    PageTransition pageTransition; // how a page comes and goes now (identity while the pages swap)

    // The flexible frame around the content.
    double minWidth = 0.0;
    double minHeight = 0.0;
    bool alignTop = false; // else centred

    // The top part.
    double glassSpacerWidth = 0.0;
    bool glassQuickPeeks = false;
    bool glassTopBarOverlay = false;
    double classicTopBarOpacity = 1.0;
    double topBarSidePadding = 0.0; // P / 2 glass, P classic

    // The page stack's own motion.
    double swipeProgressQ = 0.0; // how far the tray page is in
    double slideWidth = 0.0;
    double stackOffsetX = 0.0;
    double stackSquash = 1.0;    // horizontal scale of the rubber band
    bool squashFromTrailing = false;
    double trayOffsetY = 0.0;
    QSizeF trayFrame;            // glass look: the tray page's frame; empty in the classic look

    double contentBlur = 0.0;

    bool operator==(const Composition&) const = default;
};

// The handle height the whole panel animates on: 0.5 when the handle is transparent or
// hidden for a fullscreen window, else the handle's height.
double handleAnimationKey(const NotchViewInputs& in);

Composition compose(const NotchViewInputs& in, const NotchMetrics& m);

} // namespace tarvik
