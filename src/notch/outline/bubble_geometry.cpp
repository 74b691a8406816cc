/*
 * Keeps two process-wide measurements in relaxed atomics and derives fresh values for them from
 * screen and glass data. The setters filter their input, so a reader gets a finite pixel size
 * above zero and a finite rim of at least zero. The two compute functions are pure: they neither
 * read nor write the stores.
 */
#include "bubble_geometry.h"

#include <atomic>
#include <cmath>

namespace tarvik {

namespace {

// A function-local static is initialised on first use, so code running during static
// initialisation elsewhere can already call this.
std::atomic<double> &devicePixelStore()
{
    static std::atomic<double> value{0.5};
    return value;
}

std::atomic<double> &paneRimStore()
{
    static std::atomic<double> value{0.0};
    return value;
}

} // namespace

namespace BubbleGeometry {

double devicePixel() noexcept
{
    return devicePixelStore().load(std::memory_order_relaxed);
}

double paneRim() noexcept
{
    return paneRimStore().load(std::memory_order_relaxed);
}

BubbleMeasures measures() noexcept
{
    return {devicePixel(), paneRim()};
}

void setDevicePixel(double points) noexcept
{
    if (std::isfinite(points) && points > 0.0)
        devicePixelStore().store(points, std::memory_order_relaxed);
}

void setPaneRim(double points) noexcept
{
    paneRimStore().store(std::isfinite(points) && points > 0.0 ? points : 0.0,
                         std::memory_order_relaxed);
}

} // namespace BubbleGeometry

double computeDevicePixel(const QList<ScreenScaleInfo> &screens) noexcept
{
    const ScreenScaleInfo *chosen = nullptr;
    for (const auto &s : screens) {
        if (s.topSafeInset > 0.0) {
            chosen = &s;
            break;
        }
    }
    if (!chosen) {
        for (const auto &s : screens) {
            if (s.isMain) {
                chosen = &s;
                break;
            }
        }
    }
    // Applies when neither loop found a screen, giving 0.5. A chosen screen whose scale is not
    // finite or not above 1 counts as 1 instead, so the result stays within (0, 1].
    double scale = 2.0;
    if (chosen)
        scale = (std::isfinite(chosen->backingScale) && chosen->backingScale > 1.0)
                ? chosen->backingScale
                : 1.0;
    return 1.0 / scale;
}

double computePaneRim(bool translucent, double highlightHeight) noexcept
{
    if (!translucent || !std::isfinite(highlightHeight))
        return 0.0;
    return highlightHeight > 0.0 ? highlightHeight : 0.0;
}

} // namespace tarvik
