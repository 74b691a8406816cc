#pragma once

#include "glass/renderer/glass_slab.h"
#include "glass/renderer/native/glass_filter_inputs.h"
#include "glass/renderer/native/glass_sync.h"
#include "glass/renderer/native_glass_params.h"
#include "glass/renderer/sdf/sdf_bake_request.h"

#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

namespace tarvik {

// One slab as the glass draws it. Rectangles are in the view's top-down coordinates.
struct GlassTreeElement {
    enum class Mode { bounds, contents };
    Mode mode = Mode::bounds;
    bool ellipse = false;
    bool contour = false;
    // A slab shrunk to nothing keeps its place in the tree but draws nothing.
    bool hidden = false;
    QRectF rect;              // the slab, outset by the field margin in contents mode
    double cornerRadius = 0;  // bounds mode
    double gradientOvalization = 0.5;
    double zeroValueDistance = 0; // contents mode
    double oneValueDistance = 0;
    std::optional<SDFBakeRequest> bake; // the contour field last asked for
};

// The glass of one view: its slabs as elements, the smoothness and highlights, and the
// filter inputs, built and updated in place as the slabs change.
struct GlassTree {
    QSizeF size;
    std::vector<GlassSlab> slabs;
    std::vector<GlassTreeElement> elements;
    double margin = 8;
    double sdf0Smoothness = 0;
    double highlightSmoothness = 0;
    std::array<glass_filter::Highlight, 2> highlights;
    bool highlightsFromContainer = false; // else from the single element
    std::vector<glass_filter::Input> filter;
    double backdropScale = 1;
    // The window's content in view coordinates when the fields were placed.
    std::optional<QRectF> visibleArea;
};

// Where the tree goes: the drawing node in the program, a recorder in tests.
class GlassTreeRenderer {
public:
    virtual ~GlassTreeRenderer() = default;
    virtual void cleared() = 0;
    virtual void built(const GlassTree& tree) = 0;
    virtual void resized(const GlassTree& tree) = 0;
    virtual void elementConfigured(const GlassTree& tree, std::size_t index) = 0;
    virtual void bakeContour(std::size_t index, const SDFBakeRequest& request) = 0;
    virtual void filterChanged(const GlassTree& tree) = 0;
    virtual void smoothnessChanged(const GlassTree& tree) = 0;
    virtual void lensChanged(double strength) = 0;
};

namespace glass_tree {
// The field margin: 8 without a shadow, else the reach within 8...160 (NaN gives 8).
double margin(const NativeGlassParams& p);
// The part of a large contour's field worth baking, slab-local top-down; none = all.
std::optional<QRectF> visibleBakeRect(const GlassSlab& slab, QSizeF viewSize, double margin,
                                      const std::optional<QRectF>& visibleArea);
// While an outline moves its field is baked sparser (at most 1 px/pt and 0.3 Mpx), so
// the bake keeps up; the full density follows once it has been still this long.
constexpr double kFieldSettleSeconds = 0.15;
double movingFieldScale(QSizeF size, double margin);
} // namespace glass_tree

// Builds and updates a GlassTree from slabs; holds the parameter block, shadow scale
// and smoothness that feed it, and applies their changes in place where it can.
class GlassTreeModel {
public:
    explicit GlassTreeModel(GlassTreeRenderer& renderer);

    const std::optional<GlassTree>& built() const { return built_; }
    const NativeGlassParams& params() const { return params_; }
    double shadowScale() const { return shadowScale_; }
    std::optional<double> sdfSmoothness() const { return smoothness_; }

    // A different block drops the record (answers true: the next sync rebuilds).
    bool setParams(const NativeGlassParams& params);
    void setShadowScale(double scale);
    void setSdfSmoothness(std::optional<double> smoothness);
    // Whether the glass can draw at all; without it every build clears.
    void setAvailable(bool available) { available_ = available; }

    void buildTree(const std::vector<GlassSlab>& slabs, QSizeF size, const std::optional<QRectF>& visibleArea);
    void updateTree(std::vector<GlassSlab> slabs, QSizeF size, const std::optional<QRectF>& visibleArea);
    // Re-places large contour fields whose visible part moved (nothing else changes).
    void refreshVisibleArea(const std::optional<QRectF>& visibleArea);

private:
    void configureElement(GlassTreeElement& element, std::size_t index, const GlassSlab& slab, QSizeF size,
                          const std::optional<QRectF>& visibleArea);

    GlassTreeRenderer& renderer_;
    std::optional<GlassTree> built_;
    NativeGlassParams params_ = NativeGlassParams::standard();
    double shadowScale_ = 1;
    std::optional<double> smoothness_;
    bool available_ = true;
};

} // namespace tarvik
