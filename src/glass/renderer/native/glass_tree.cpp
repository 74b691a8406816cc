#include "glass/renderer/native/glass_tree.h"

#include "glass/renderer/sdf_range.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace glass_tree {

double margin(const NativeGlassParams& p) { return sdf_range::sdfMargin(p); }

std::optional<QRectF> visibleBakeRect(const GlassSlab& slab, QSizeF viewSize, double m,
                                      const std::optional<QRectF>& visibleArea)
{
    const double sw = slab.width, sh = slab.height;
    const QRectF full(-m, -m, sw + 2 * m, sh + 2 * m);
    if (full.width() * full.height() < 60000 || !visibleArea)
        return std::nullopt;
    const double x = slab.left.value_or((viewSize.width() - sw) / 2), y = slab.top.value_or(0);
    QRectF r = visibleArea->translated(-x, -y).adjusted(-8, -8, 8, 8).intersected(full);
    if (r.isEmpty())
        return std::nullopt;
    r = QRectF(QPointF(std::floor(r.left()), std::floor(r.top())), QPointF(std::ceil(r.right()), std::ceil(r.bottom())));
    if (r.width() * r.height() <= 0.9 * full.width() * full.height())
        return r;
    return std::nullopt;
}

double movingFieldScale(QSizeF size, double margin)
{
    const double area = (size.width() + 2 * margin) * (size.height() + 2 * margin);
    if (!(area > 0))
        return 1;
    return std::min(1.0, std::sqrt(0.3e6 / area));
}

} // namespace glass_tree

GlassTreeModel::GlassTreeModel(GlassTreeRenderer& renderer)
    : renderer_(renderer)
{
}

bool GlassTreeModel::setParams(const NativeGlassParams& params)
{
    if (params == params_)
        return false;
    params_ = params;
    built_.reset();
    return true;
}

void GlassTreeModel::setShadowScale(double scale)
{
    const bool applies = glass_filter::shadowScaleChangeApplies(shadowScale_, scale);
    shadowScale_ = scale;
    if (!applies || !built_)
        return;
    built_->filter = glass_filter::glassInputs(params_, shadowScale_);
    renderer_.filterChanged(*built_);
}

void GlassTreeModel::setSdfSmoothness(std::optional<double> smoothness)
{
    smoothness = glass_filter::sanitizedSmoothness(smoothness);
    const bool applies = glass_filter::smoothnessChangeApplies(smoothness_, smoothness);
    smoothness_ = smoothness;
    if (!applies || !built_)
        return;
    built_->sdf0Smoothness = glass_filter::sdfSmoothness(params_, smoothness_);
    built_->highlightSmoothness = glass_filter::highlightSmoothness(smoothness_, built_->size.height());
    renderer_.smoothnessChanged(*built_);
}

void GlassTreeModel::configureElement(GlassTreeElement& e, std::size_t index, const GlassSlab& slab, QSizeF size,
                                      const std::optional<QRectF>& visibleArea)
{
    const double sw = slab.width, sh = slab.height;
    e.hidden = !(sw > 0) || !(sh > 0);
    e.contour = slab.contour.has_value();
    e.ellipse = slab.ellipse && !e.contour;
    const bool contents = e.contour || e.ellipse;
    e.mode = contents ? GlassTreeElement::Mode::contents : GlassTreeElement::Mode::bounds;
    e.gradientOvalization = contents ? 0 : 0.5;
    const double depth = sdf_range::sdfInnerDepth(params_);
    const double margin = glass_tree::margin(params_);
    if (contents) {
        e.zeroValueDistance = margin;
        e.oneValueDistance = depth;
    }
    if (e.contour && !e.hidden) {
        SDFBakeRequest r;
        r.contour = *slab.contour;
        r.size = QSizeF(sw, sh);
        r.scale = 2;
        r.oneValueDistance = depth;
        r.zeroValueDistance = margin;
        r.ovalization = slab.ovalization.value_or(0.5);
        r.ovalBoxes = slab.ovalBoxes;
        r.visibleRect = glass_tree::visibleBakeRect(slab, size, margin, visibleArea);
        r.normalDepth = sdf_range::normalDepth(params_, margin);
        // A field past the size cap is declined: the element keeps the field it has.
        if (r.isBakeable() && r.pixelSize()) {
            e.bake = r;
            renderer_.bakeContour(index, r);
        }
    }
    if (!contents)
        e.cornerRadius = std::max(0.0, std::min({sw / 2, sh / 2, slab.cornerRadius}));
    const double m = contents ? margin : 0;
    const double x = slab.left.value_or((size.width() - sw) / 2), y = slab.top.value_or(0);
    e.rect = QRectF(x - m, y - m, sw + 2 * m, sh + 2 * m);
}

void GlassTreeModel::buildTree(const std::vector<GlassSlab>& slabs, QSizeF size,
                               const std::optional<QRectF>& visibleArea)
{
    built_.reset();
    if (!available_ || slabs.empty()) {
        renderer_.cleared();
        return;
    }
    GlassTree tree;
    tree.size = size;
    tree.margin = glass_tree::margin(params_);
    tree.visibleArea = visibleArea;
    for (const GlassSlab& slab : slabs) {
        if (!(slab.width > 0) || !(slab.height > 0))
            continue;
        GlassTreeElement e;
        configureElement(e, tree.elements.size(), slab, size, visibleArea);
        tree.elements.push_back(std::move(e));
    }
    if (tree.elements.empty()) {
        renderer_.cleared();
        return;
    }
    tree.slabs = slabs;
    tree.highlightsFromContainer = tree.elements.size() >= 2;
    tree.sdf0Smoothness = glass_filter::sdfSmoothness(params_, smoothness_);
    tree.highlightSmoothness = glass_filter::highlightSmoothness(smoothness_, size.height());
    tree.highlights = {glass_filter::highlight(params_, 0), glass_filter::highlight(params_, 1)};
    tree.filter = glass_filter::glassInputs(params_, shadowScale_);
    tree.backdropScale = params_.backdropScale;
    built_ = std::move(tree);
    renderer_.built(*built_);
}

void GlassTreeModel::updateTree(std::vector<GlassSlab> slabs, QSizeF size, const std::optional<QRectF>& visibleArea)
{
    if (!built_ || built_->elements.size() != slabs.size()) {
        buildTree(slabs, size, visibleArea);
        return;
    }
    GlassTree& tree = *built_;
    bool skipping;
    if (size != tree.size) {
        tree.size = size;
        renderer_.resized(tree);
        skipping = false;
    } else {
        skipping = tree.elements.size() >= 2 && tree.slabs.size() == tree.elements.size();
    }
    tree.visibleArea = visibleArea;
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        GlassTreeElement& e = tree.elements[i];
        if (!(slabs[i].width > 0) || !(slabs[i].height > 0)) {
            // Left as it was, it would stay on screen as ghost glass.
            if (!e.hidden) {
                e.hidden = true;
                renderer_.elementConfigured(tree, i);
            }
            continue;
        }
        if (skipping && !e.hidden && glass_sync::slabsNearlyEqual({tree.slabs[i]}, {slabs[i]})) {
            slabs[i] = tree.slabs[i];
            continue;
        }
        configureElement(e, i, slabs[i], size, visibleArea);
        renderer_.elementConfigured(tree, i);
    }
    tree.slabs = std::move(slabs);
}

void GlassTreeModel::refreshVisibleArea(const std::optional<QRectF>& visibleArea)
{
    if (!built_ || built_->visibleArea == visibleArea)
        return;
    GlassTree& tree = *built_;
    tree.visibleArea = visibleArea;
    if (tree.slabs.size() != tree.elements.size())
        return;
    for (std::size_t i = 0; i < tree.elements.size(); ++i) {
        GlassTreeElement& e = tree.elements[i];
        if (!e.contour || e.hidden || !e.bake)
            continue;
        const auto rect = glass_tree::visibleBakeRect(tree.slabs[i], tree.size, tree.margin, visibleArea);
        if (rect == e.bake->visibleRect)
            continue;
        configureElement(e, i, tree.slabs[i], tree.size, visibleArea);
        renderer_.elementConfigured(tree, i);
    }
}

} // namespace tarvik
