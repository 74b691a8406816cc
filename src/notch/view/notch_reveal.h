#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

namespace tarvik {

struct NotchMetrics;
struct NotchViewInputs;

// How the Nook page shows while the notch opens or is scrubbed.
struct NookReveal {
    double opacity = 1.0;
    double blur = 0.0;
    double scale = 1.0; // about the top centre
    bool nookScrubbing = false;
    bool operator==(const NookReveal&) const = default;
};

// What the glass top bar is built with.
struct TopBarReveal {
    bool isScrubbing = false;
    double reveal = 0.0;
    bool operator==(const TopBarReveal&) const = default;
};

// The slide a page makes while the pages swap.
struct PageSlide {
    Q_GADGET
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double blur MEMBER blur)
public:
    double x = 0.0;
    double opacity = 1.0;
    double blur = 0.0;
    bool operator==(const PageSlide&) const = default;
};

// Insertion and removal of a page.
struct PageTransition {
    Q_GADGET
    Q_PROPERTY(int kind READ kindValue)
    Q_PROPERTY(double insertX MEMBER insertX)
    Q_PROPERTY(double removeX MEMBER removeX)
public:
    enum class Kind { classicScaleBlur, glassScaleBlur, opacity, swapSlide, identity };
    int kindValue() const { return int(kind); }
    Kind kind = Kind::classicScaleBlur;
    double insertX = 0.0; // swapSlide: where an entering page starts
    double removeX = 0.0; // swapSlide: where a leaving page goes
    bool operator==(const PageTransition&) const = default;
};

NookReveal nookReveal(const NotchViewInputs& in);
TopBarReveal glassTopBarReveal(const NotchViewInputs& in);
bool nookScrubbing(const NotchViewInputs& in);

bool isTabSwapping(const NotchViewInputs& in);
double tabSwipeOffset(const NotchViewInputs& in);
double trayTabSwapOffset(const NotchViewInputs& in, const NotchMetrics& m);
PageTransition pageTransition(const NotchViewInputs& in, const NotchMetrics& m);
// The width pages slide across: the open panel width, at least the Nook row or the notch.
double pageSlideWidth(const NotchMetrics& m);
// An active slide at `presence` (1 there, 0 gone) offset to `x`; inactive: untouched.
PageSlide tabPageSlide(bool active, double presence, double x, double blur);

// The lock badge's fade over the last part of the expansion, and whether it is shown.
double badgeFade(const NotchViewInputs& in);
bool lockBadgePresent(const NotchViewInputs& in);
// The badge shrinks and blurs with the press; never below a sliver, never a negative blur.
double lockBadgeScale(double scaleDown);
double lockBadgeBlur(double scaleDown);

// The blur over the whole content while the notch is pressed in.
double contentBlur(double scaleDown);

} // namespace tarvik
