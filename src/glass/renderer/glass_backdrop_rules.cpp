/*
 * Decides which look a glass backdrop shows and cleans the values it is drawn with.
 * nativePillInputs bundles them for the native view and wraps the caller's providers in guards,
 * while paneRadius puts the built-in pane's radius through the same limits. The availability flag
 * at the end is process-wide state, set once and readable from several threads.
 */
#include "glass/renderer/glass_backdrop_rules.h"

#include "glass/renderer/liquid_glass_settings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace tarvik {

namespace glass_backdrop {

namespace {
bool positive(double v) { return std::isfinite(v) && v > 0; }
} // namespace

GlassPath choosePath(bool reduceTransparency, bool increasedContrast, bool nativeEnabled, bool privateGlassAvailable)
{
    // Accessibility wins even when the native path is enabled and available.
    if (reduceTransparency || increasedContrast)
        return GlassPath::accessibility;
    if (nativeEnabled && privateGlassAvailable)
        return GlassPath::native;
    return GlassPath::fallback;
}

double sanitizedCornerRadius(double radius) { return std::isfinite(radius) && radius >= 0 ? radius : 0.0; }

double clampedCornerRadius(double radius, double width, double height)
{
    if (!positive(width) || !positive(height))
        return 0;
    // A radius of 30 on a size of 100 x 40 becomes 20.
    return std::min(sanitizedCornerRadius(radius), 0.5 * std::min(width, height));
}

double sanitizedShadowScale(double scale) { return std::isfinite(scale) ? scale : 1.0; }

GlassRadiusProvider guardedRadiusProvider(GlassRadiusProvider provider, double cornerRadius)
{
    // Stays empty, so a receiver can still test whether there is a provider.
    if (!provider)
        return {};
    const double base = sanitizedCornerRadius(cornerRadius);
    return [provider = std::move(provider), base](double h) -> double {
        if (!positive(h))
            return 0;
        double r = provider(h);
        // Replaced before the limits, which then hold for the base too: NaN with base 12 at height
        // 20 gives 10.
        if (!std::isfinite(r))
            r = base;
        return std::min(std::max(r, 0.0), h / 2);
    };
}

GlassSlabsProvider guardedSlabsProvider(GlassSlabsProvider provider)
{
    if (!provider)
        return {};
    return [provider = std::move(provider)](double w, double h) -> std::vector<GlassSlab> {
        if (!positive(w) || !positive(h))
            return {};
        return provider(w, h);
    };
}

std::optional<double> paneRadius(double cornerRadius, const GlassRadiusProvider& provider, double width, double height)
{
    // Tested before the provider is called, which therefore sees only finite, positive heights.
    // Empty is not the same as 0, which is a pane with square corners.
    if (!positive(width) || !positive(height))
        return std::nullopt;
    double r = sanitizedCornerRadius(cornerRadius);
    if (provider) {
        const double base = r;
        r = provider(height);
        if (!std::isfinite(r))
            r = base;
        r = std::min(std::max(r, 0.0), height / 2);
    }
    // The provider is given only the height; this step also limits the radius by the width.
    return clampedCornerRadius(r, width, height);
}

NativePillInputs nativePillInputs(const GlassAspect& aspect, double cornerRadius, GlassRadiusProvider radiusProvider,
                                  GlassSlabsProvider slabsProvider, double shadowScale,
                                  std::optional<double> sdfSmoothness, std::shared_ptr<GlassSlabPulse> pulse)
{
    NativePillInputs in;
    // Not limited to half a side, since no size is known at this point.
    in.cornerRadius = sanitizedCornerRadius(cornerRadius);
    in.params = aspect.nativeParams();
    in.radiusProvider = guardedRadiusProvider(std::move(radiusProvider), cornerRadius);
    in.slabsProvider = guardedSlabsProvider(std::move(slabsProvider));
    in.shadowScale = sanitizedShadowScale(shadowScale);
    in.sdfSmoothness = sdfSmoothness;
    in.pulse = std::move(pulse);
    return in;
}

NativeGlassParams userGlassParams(LiquidSurface surface, const LiquidGlassSettings& settings, double height)
{
    if (surface == LiquidSurface::selectors)
        return settings.nativeParams();
    NativeGlassParams p = settings.nativeParams(height);
    p.backdropZoom = 1;
    return p;
}

} // namespace glass_backdrop

namespace glass_capabilities {

namespace {
std::atomic<bool> available{false};
std::once_flag decided;
} // namespace

bool privateGlassAvailable() { return available.load(std::memory_order_acquire); }

bool decidePrivateGlassAvailable(bool value)
{
    // Concurrent first callers wait here for the one that decides, so the load below gives each
    // the same answer: after true, a call with false still returns true.
    std::call_once(decided, [value] { available.store(value, std::memory_order_release); });
    return privateGlassAvailable();
}

} // namespace glass_capabilities

} // namespace tarvik
