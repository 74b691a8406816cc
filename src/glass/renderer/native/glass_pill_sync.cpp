/*
 * Brings the glass tree in line with the current size, slabs and parameters, doing as little work
 * as the change allows. The setters report whether something changed, and syncTree does the
 * layout: it obtains the slabs, caps their number, then refreshes the visible area, updates the
 * tree or builds it anew. Lens strength goes to the renderer separately, and only when it differs
 * from the last one sent.
 */
#include "glass/renderer/native/glass_pill_sync.h"

#include <QLoggingCategory>

#include <cmath>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcPill, "tarvik.glass.native")
}

GlassPillSync::GlassPillSync(GlassTreeRenderer& renderer)
    : renderer_(renderer)
    , model_(renderer)
{
}

bool GlassPillSync::setCornerRadius(double radius)
{
    if (radius == cornerRadius_)
        return false;
    cornerRadius_ = radius;
    return true;
}

bool GlassPillSync::setRadiusProvider(std::function<double(double)> provider)
{
    // Functions cannot be compared, so a new provider always counts as a change.
    radiusProvider_ = std::move(provider);
    return true;
}

bool GlassPillSync::setSlabsProvider(GlassSlabListProvider provider)
{
    slabsProvider_ = std::move(provider);
    return true;
}

bool GlassPillSync::setParams(const NativeGlassParams& params)
{
    if (!model_.setParams(params))
        return false;
    syncLens();
    return true;
}

void GlassPillSync::syncLens()
{
    const double strength = glass_lens::lensStrength(model_.params());
    if (lastLens_ == strength)
        return;
    lastLens_ = strength;
    renderer_.lensChanged(strength);
}

void GlassPillSync::syncTree(QSizeF size, const std::optional<QRectF>& visibleArea)
{
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    GlassSlabList list;
    if (slabsProvider_) {
        ++providerCalls_;
        list = slabsProvider_(size.width(), size.height());
        // The same size and the same list storage as last time mean the built tree still fits, so
        // working out and comparing slabs is skipped.
        if (lastProvided_ && lastProvided_->first == size && model_.built()
            && glass_sync::sameSlabStorage(list, lastProvided_->second)) {
            syncLens();
            model_.refreshVisibleArea(visibleArea);
            return;
        }
        lastProvided_ = std::make_pair(size, list);
    } else {
        // An empty size never gets past the check at the top, so a provider set later cannot match
        // this entry.
        lastProvided_ = std::make_pair(QSizeF(0, 0), GlassSlabList());
    }
    std::vector<GlassSlab> slabs = glass_sync::effectiveSlabs(list.get(), size, cornerRadius_, radiusProvider_);
    if (slabs.size() > glass_sync::kMaxElements) {
        if (!warnedOverCap_)
            qCWarning(lcPill) << "glass of" << slabs.size() << "slabs: only the first" << glass_sync::kMaxElements
                              << "are drawn";
        // Keeps the warning to one per object, while the cut is made on each pass.
        warnedOverCap_ = true;
        slabs.resize(glass_sync::kMaxElements);
    }
    syncLens();
    const auto& built = model_.built();
    if (built) {
        if (glass_sync::treeCompatible(built->slabs, slabs)) {
            // Slabs that are nearly equal at an unchanged size leave the tree as it is; other
            // compatible slabs update it in place, and incompatible ones need a new tree.
            if (built->size == size && glass_sync::slabsNearlyEqual(built->slabs, slabs))
                model_.refreshVisibleArea(visibleArea);
            else
                model_.updateTree(std::move(slabs), size, visibleArea);
        } else {
            model_.buildTree(slabs, size, visibleArea);
        }
        return;
    }
    model_.buildTree(slabs, size, visibleArea);
}

} // namespace tarvik
