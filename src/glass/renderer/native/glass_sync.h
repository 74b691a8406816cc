#pragma once

#include "glass/renderer/glass_slab.h"

#include <QPainterPath>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace tarvik {

struct NativeGlassParams;

// A slab list shared between its owner and the glass: the same storage means unchanged.
using GlassSlabList = std::shared_ptr<const std::vector<GlassSlab>>;
using GlassSlabListProvider = std::function<GlassSlabList(double width, double height)>;

namespace glass_sync {

// The most elements one glass draws.
constexpr std::size_t kMaxElements = 64;

// The slabs the glass is built from: the provided ones with finite geometry, else one
// default slab over the whole view with the corner radius rules.
std::vector<GlassSlab> effectiveSlabs(const std::vector<GlassSlab>* provided, QSizeF size, double cornerRadius,
                                      const std::function<double(double)>& radiusProvider);
// Both non-empty, of one count and the very same storage.
bool sameSlabStorage(const GlassSlabList& a, const GlassSlabList& b);
// Same count and, slab by slab, the same kind (contours with as many points).
bool treeCompatible(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b);
// Compatible and every size, radius, offset and contour point within 0.1 pt.
bool slabsNearlyEqual(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b);

} // namespace glass_sync

namespace glass_lens {
// How much the glass magnifies what lies beneath: 0 for none (zoom 1 or more, or NaN).
double lensStrength(const NativeGlassParams& p);
double lensStrength(double backdropZoom);
// The slabs' outline in the view's top-down coordinates.
QPainterPath lensOutlinePath(const std::vector<GlassSlab>& slabs, double viewWidth);
} // namespace glass_lens

} // namespace tarvik
