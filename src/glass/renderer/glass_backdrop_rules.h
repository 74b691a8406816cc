#pragma once

#include "glass/renderer/glass_aspect.h"
#include "glass/renderer/glass_slab.h"
#include "glass/renderer/liquid_surface.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

struct LiquidGlassSettings;

// Which of its three looks a glass backdrop shows.
enum class GlassPath { accessibility, native, fallback };

using GlassRadiusProvider = std::function<double(double height)>;

namespace glass_backdrop {

GlassPath choosePath(bool reduceTransparency, bool increasedContrast, bool nativeEnabled, bool privateGlassAvailable);

// 0 for a non-finite or negative radius.
double sanitizedCornerRadius(double radius);
// For a finite positive size: the sanitised radius, at most half the smaller side; else 0.
double clampedCornerRadius(double radius, double width, double height);
// 1 for a non-finite scale; a negative one is passed on.
double sanitizedShadowScale(double scale);

// Never calls `provider` with a height that is not finite and positive; answers are
// made finite (the sanitised corner radius), at least 0 and at most half the height.
GlassRadiusProvider guardedRadiusProvider(GlassRadiusProvider provider, double cornerRadius);
// Never calls `provider` with a size that is not finite and positive (answers no slabs).
GlassSlabsProvider guardedSlabsProvider(GlassSlabsProvider provider);

// The built-in pane's corner radius at a size; nullopt when it draws nothing.
std::optional<double> paneRadius(double cornerRadius, const GlassRadiusProvider& provider, double width,
                                  double height);

// What the native glass view receives from a backdrop.
struct NativePillInputs {
    double cornerRadius = 0;
    NativeGlassParams params;
    GlassRadiusProvider radiusProvider;
    GlassSlabsProvider slabsProvider;
    double shadowScale = 1;
    std::optional<double> sdfSmoothness;
    std::shared_ptr<GlassSlabPulse> pulse;
};

NativePillInputs nativePillInputs(const GlassAspect& aspect, double cornerRadius, GlassRadiusProvider radiusProvider,
                                  GlassSlabsProvider slabsProvider, double shadowScale,
                                  std::optional<double> sdfSmoothness, std::shared_ptr<GlassSlabPulse> pulse);

// The block a user glass modifier applies for a surface's stored settings: unscaled for
// selectors; else scaled to the height, without magnification.
NativeGlassParams userGlassParams(LiquidSurface surface, const LiquidGlassSettings& settings, double height);

} // namespace glass_backdrop

// Whether our GPU glass can run: decided once at start-up, false until then.
namespace glass_capabilities {
bool privateGlassAvailable();
// The first decision stands; later calls are ignored. Answers the flag in force.
bool decidePrivateGlassAvailable(bool available);
} // namespace glass_capabilities

} // namespace tarvik
