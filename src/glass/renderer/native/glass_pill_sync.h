#pragma once

#include "glass/renderer/native/glass_tree.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

// The state of one native glass view apart from its drawing: the inputs a backdrop
// hands it, what its slab provider last gave, and the sync that leaves the tree alone,
// updates it in place or rebuilds it. Assignments answer whether a sync is due.
class GlassPillSync {
public:
    explicit GlassPillSync(GlassTreeRenderer& renderer);

    GlassTreeModel& model() { return model_; }
    const GlassTreeModel& model() const { return model_; }

    bool setCornerRadius(double radius);
    bool setRadiusProvider(std::function<double(double)> provider);
    bool setSlabsProvider(GlassSlabListProvider provider);
    bool setParams(const NativeGlassParams& params);
    void setShadowScale(double scale) { model_.setShadowScale(scale); }
    void setSdfSmoothness(std::optional<double> smoothness) { model_.setSdfSmoothness(smoothness); }

    // `visibleArea`: the window's content in view coordinates, when in a window.
    void syncTree(QSizeF size, const std::optional<QRectF>& visibleArea = std::nullopt);

    int providerCalls() const { return providerCalls_; }

private:
    void syncLens();

    GlassTreeRenderer& renderer_;
    GlassTreeModel model_;
    double cornerRadius_ = -1;
    std::function<double(double)> radiusProvider_;
    GlassSlabListProvider slabsProvider_;
    std::optional<std::pair<QSizeF, GlassSlabList>> lastProvided_;
    std::optional<double> lastLens_;
    bool warnedOverCap_ = false;
    int providerCalls_ = 0;
};

} // namespace tarvik
