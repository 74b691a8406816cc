#pragma once

#include "glass/renderer/glass_slab.h"
#include "glass/renderer/native/glass_filter_inputs.h"
#include "glass/renderer/sdf/sdf_bake_request.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace tarvik {

// One slab as the glass draws it, in item points (y down). Boxes and ellipses are
// evaluated in the shader; a contour is drawn from its baked field, which spans `rect`.
struct GlassElement {
    enum class Kind { box, ellipse, contour };
    Kind kind = Kind::box;
    QRectF rect;             // the slab, grown by `margin` when the element has a field
    double margin = 0;       // field reach beyond the slab
    double cornerRadius = 0; // boxes
    double zeroValueDistance = 0;
    double oneValueDistance = 0;
    std::optional<SDFBakeRequest> bake; // contours
    bool hidden = false;                // a slab of no size: drawn as nothing
    quint64 revision = 0;               // moves on each time the element is configured
};

// The slab rules of the glass view: which slabs it draws and when a list changes its tree.
namespace glass_sync {
// Finite slabs in order; without any, one default slab over the whole view.
std::vector<GlassSlab> effectiveSlabs(const std::vector<GlassSlab>* provided, double width, double height,
                                      double cornerRadius, const std::function<double(double)>& radiusProvider);
bool treeCompatible(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b);
bool slabsNearlyEqual(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b);
} // namespace glass_sync

// The glass of one view as a model: its elements, the filter inputs and the smoothness,
// built for a slab list and a size and then updated in place. A renderer follows each
// step; the item's scene-graph node is one, a test records them.
class GlassTree {
public:
    class Renderer {
    public:
        virtual ~Renderer() = default;
        virtual void built(const GlassTree& tree) = 0;
        virtual void cleared() = 0;
        virtual void resized(const GlassTree& tree) = 0;
        virtual void elementConfigured(const GlassTree& tree, std::size_t index) = 0;
        virtual void filterChanged(const GlassTree& tree) = 0;
        virtual void smoothnessChanged(const GlassTree& tree) = 0;
    };

    static constexpr std::size_t kMaxElements = 64;

    explicit GlassTree(Renderer& renderer);

    // A different block drops the record (what is drawn stays until the next build).
    void setParams(const NativeGlassParams& params);
    const NativeGlassParams& params() const { return params_; }
    // Rewrites the filter of a built tree; nothing for an equal scale.
    void setShadowScale(double scale);
    double shadowScale() const { return shadowScale_; }
    void setSdfSmoothness(std::optional<double> smoothness);
    // Whether a build fails at once (no GPU glass, a failed pipeline or pack).
    void setAvailable(bool available);

    // Brings the tree to `slabs` at `size`: nothing, an update in place or a rebuild.
    void sync(const std::vector<GlassSlab>& slabs, const QSizeF& size);
    void build(const std::vector<GlassSlab>& slabs, const QSizeF& size);
    void update(std::vector<GlassSlab> slabs, const QSizeF& size);

    bool isBuilt() const { return built_; }
    const std::vector<GlassElement>& elements() const { return elements_; }
    const std::vector<GlassSlab>& slabs() const { return slabs_; }
    QSizeF size() const { return size_; }
    const GlassFilterInputs& filter() const { return filter_; }
    GlassSmoothness smoothness() const { return smoothness_; }
    double builtHeight() const { return builtHeight_; }
    int builds() const { return builds_; }

    // The reach of a field beyond its slab: 8 without a shadow, else the shadow's reach
    // rounded up within 8...160 (8 for NaN).
    static double margin(const NativeGlassParams& p);
    static GlassElement configureElement(const GlassSlab& slab, const QSizeF& viewSize, const NativeGlassParams& p);

private:
    // Once per tree: a list past kMaxElements is drawn cut short.
    void warnIfTooMany(std::size_t count);

    Renderer& renderer_;
    NativeGlassParams params_ = NativeGlassParams::standard();
    double shadowScale_ = 1;
    std::optional<double> sdfSmoothness_;
    bool available_ = true;
    bool built_ = false;
    bool warnedCount_ = false;
    std::vector<GlassElement> elements_;
    std::vector<GlassSlab> slabs_;
    QSizeF size_;
    double builtHeight_ = 0;
    GlassFilterInputs filter_ = GlassFilterInputs::make(params_, 1);
    GlassSmoothness smoothness_;
    quint64 revision_ = 0;
    int builds_ = 0;
};

// The lens strength of a block: how much the glass magnifies what lies beneath it.
double lensStrength(const NativeGlassParams& p);

} // namespace tarvik
