#pragma once

#include <QList>

namespace tarvik {

// The two process-wide measurements the bubble sizes depend on.
struct BubbleMeasures
{
    double devicePixel = 0.5; // one device pixel of the notched screen, in points
    double paneRim = 0.0;     // rim height of the main glass surface, in points
};

namespace BubbleGeometry {

// Read and written from any thread; each access is atomic.
double devicePixel() noexcept;
double paneRim() noexcept;
BubbleMeasures measures() noexcept;

// Non-finite or non-positive pixel sizes are ignored; a non-finite or negative
// rim is stored as 0.
void setDevicePixel(double points) noexcept;
void setPaneRim(double points) noexcept;

} // namespace BubbleGeometry

struct ScreenScaleInfo
{
    double topSafeInset = 0.0; // > 0 on a screen with a notch
    double backingScale = 1.0;
    bool isMain = false;
};

// 1 / scale of the notched screen, else of the main screen, else of scale 2.
double computeDevicePixel(const QList<ScreenScaleInfo> &screens) noexcept;

// The glass rim counts only in the liquid-glass look.
double computePaneRim(bool translucent, double highlightHeight) noexcept;

} // namespace tarvik
