/*
 * Turns a slab list, a view size and a parameter block into drawable elements, and tells a
 * renderer about each change. Layout enters through sync, which does nothing, hands over to update
 * for a list of the same structure, or falls back to build. The built_ flag governs this: new
 * parameters or lost availability clear it, so the next sync builds afresh. Shadow scale and
 * smoothness act at once on a built tree and otherwise wait for the build. Renderer callbacks run
 * synchronously in the middle of these steps, so what they read from the tree depends on the order
 * of the assignments.
 */
#include "glass/renderer/native/glass_tree.h"

#include "glass/renderer/sdf_range.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcTree, "tarvik.glass")

bool finite(double v) { return std::isfinite(v); }
// An unset offset counts as finite, since it stands for default placement.
bool finite(const std::optional<double>& v) { return !v || std::isfinite(*v); }

bool slabIsFinite(const GlassSlab& s)
{
    if (!finite(s.width) || !finite(s.height) || !finite(s.cornerRadius) || !finite(s.top) || !finite(s.left))
        return false;
    if (s.contour)
        for (const QPointF& pt : *s.contour)
            if (!finite(pt.x()) || !finite(pt.y()))
                return false;
    return true;
}

// A contour outranks the ellipse flag, the same precedence configureElement uses to choose an
// element's kind.
int kindOf(const GlassSlab& s)
{
    if (s.contour)
        return 2;
    return s.ellipse ? 1 : 0;
}

bool sameKind(const GlassSlab& a, const GlassSlab& b)
{
    if (kindOf(a) != kindOf(b))
        return false;
    return !a.contour || a.contour->size() == b.contour->size();
}

bool near(double a, double b) { return std::fabs(a - b) < 0.1; }
} // namespace

namespace glass_sync {

std::vector<GlassSlab> effectiveSlabs(const std::vector<GlassSlab>* provided, double width, double height,
                                      double cornerRadius, const std::function<double(double)>& radiusProvider)
{
    std::vector<GlassSlab> out;
    if (provided)
        for (const GlassSlab& s : *provided)
            if (slabIsFinite(s))
                out.push_back(s);
    if (!out.empty())
        return out;
    GlassSlab slab;
    slab.width = width;
    slab.height = height;
    if (radiusProvider)
        slab.cornerRadius = std::min(height / 2, radiusProvider(height));
    else
        slab.cornerRadius = cornerRadius < 0 ? height / 2 : std::min(height / 2, cornerRadius);
    out.push_back(std::move(slab));
    return out;
}

bool treeCompatible(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameKind(a[i], b[i]))
            return false;
    return true;
}

bool slabsNearlyEqual(const std::vector<GlassSlab>& a, const std::vector<GlassSlab>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const GlassSlab& x = a[i];
        const GlassSlab& y = b[i];
        if (!sameKind(x, y))
            return false;
        if (!near(x.width, y.width) || !near(x.height, y.height) || !near(x.cornerRadius, y.cornerRadius))
            return false;
        if (!near(x.top.value_or(0), y.top.value_or(0)) || !near(x.left.value_or(0), y.left.value_or(0)))
            return false;
        // An unset left is centred, so it differs from an explicit 0 even though value_or made
        // them equal above.
        if (x.left.has_value() != y.left.has_value())
            return false;
        if (x.contour)
            for (std::size_t k = 0; k < x.contour->size(); ++k)
                if (!near((*x.contour)[k].x(), (*y.contour)[k].x()) || !near((*x.contour)[k].y(), (*y.contour)[k].y()))
                    return false;
    }
    return true;
}

} // namespace glass_sync

// Only a reference is kept, so the renderer must outlive the tree.
GlassTree::GlassTree(Renderer& renderer)
    : renderer_(renderer)
{
}

void GlassTree::setParams(const NativeGlassParams& params)
{
    if (params == params_)
        return;
    params_ = params;
    // Clearing the flag makes the next sync build even for identical slabs. The elements stay in
    // place, which also lets build see that something is still drawn.
    built_ = false; // drawn as it is until the next build
}

void GlassTree::setShadowScale(double scale)
{
    // The scale is stored even for an unbuilt tree, because build reads it when it makes the
    // filter.
    const bool same = scale == shadowScale_;
    shadowScale_ = scale;
    if (same || !built_)
        return;
    filter_ = GlassFilterInputs::make(params_, shadowScale_);
    renderer_.filterChanged(*this);
}

void GlassTree::setSdfSmoothness(std::optional<double> smoothness)
{
    const bool changes = GlassSmoothness::changes(sdfSmoothness_, smoothness);
    // An unbuilt tree takes any value for its coming build. A built one keeps the old value when
    // the difference does not count as a change.
    if (!built_ || !changes) {
        if (changes || !built_)
            sdfSmoothness_ = smoothness;
        return;
    }
    sdfSmoothness_ = smoothness;
    // builtHeight_ is the height at the last build. An update in place moves size_ but not this,
    // so the smoothness still follows the build.
    smoothness_ = GlassSmoothness::make(params_, sdfSmoothness_, builtHeight_);
    renderer_.smoothnessChanged(*this);
}

void GlassTree::setAvailable(bool available)
{
    available_ = available;
    // Turning availability back on builds nothing by itself; the next sync does, as built_ is
    // false.
    if (!available_ && built_) {
        built_ = false;
        elements_.clear();
        renderer_.cleared();
    }
}

double GlassTree::margin(const NativeGlassParams& p)
{
    // The negated comparisons also catch NaN opacities, which count as no shadow.
    if (!(p.shadowOpacity > 0) && !(p.sdrShadowOpacity > 0))
        return 8;
    const double reach = std::ceil(sdf_range::shadowReach(p));
    // NaN has to be caught first because std::clamp would hand it back. Otherwise a reach of 12.3
    // gives 13, 3 gives 8 and 200 gives 160.
    if (std::isnan(reach))
        return 8;
    return std::clamp(reach, 8.0, 160.0);
}

GlassElement GlassTree::configureElement(const GlassSlab& slab, const QSizeF& viewSize, const NativeGlassParams& p)
{
    GlassElement e;
    const double sw = slab.width, sh = slab.height;
    e.kind = slab.contour ? GlassElement::Kind::contour
                          : (slab.ellipse ? GlassElement::Kind::ellipse : GlassElement::Kind::box);
    // Written as a negation so that a NaN side hides the element too.
    e.hidden = !(sw > 0) || !(sh > 0);
    const bool contents = e.kind != GlassElement::Kind::box;
    const double depth = sdf_range::sdfInnerDepth(p);
    const double margin = GlassTree::margin(p);
    if (contents) {
        e.zeroValueDistance = margin;
        e.oneValueDistance = depth;
    }
    // A hidden contour gets no bake request, so no field is asked for a slab without area.
    if (e.kind == GlassElement::Kind::contour && !e.hidden) {
        SDFBakeRequest r;
        r.contour = *slab.contour;
        r.size = QSizeF(sw, sh);
        r.scale = 2.0;
        r.oneValueDistance = depth;
        r.zeroValueDistance = margin;
        r.ovalization = slab.ovalization.value_or(0.5);
        r.ovalBoxes = slab.ovalBoxes;
        r.normalDepth = sdf_range::normalDepth(p, margin);
        e.bake = std::move(r);
    }
    // The radius stays within half the shorter side and never below 0: a 100 by 40 box asking for
    // 30 gets 20.
    if (e.kind == GlassElement::Kind::box)
        e.cornerRadius = std::max(0.0, std::min({sw / 2, sh / 2, slab.cornerRadius}));
    const double m = contents ? margin : 0;
    e.margin = m;
    // A centred slab 100 wide in a view 200 wide starts at 50. With a margin of 8 its rect starts
    // at 42 and is 116 wide; a box has no field and keeps 50 and 100.
    const double x = slab.left ? *slab.left : (viewSize.width() - sw) / 2;
    const double y = slab.top.value_or(0);
    e.rect = QRectF(x - m, y - m, sw + 2 * m, sh + 2 * m);
    return e;
}

void GlassTree::warnIfTooMany(std::size_t count)
{
    if (count <= kMaxElements || warnedCount_)
        return;
    qCWarning(lcTree) << "glass of" << count << "slabs: only the first" << kMaxElements << "drawn";
    warnedCount_ = true;
}

void GlassTree::sync(const std::vector<GlassSlab>& slabs, const QSizeF& size)
{
    // Only the first slabs are drawn, so only they can change the tree: compared whole, an
    // over-long list never matched the drawn one and rebuilt on every layout.
    if (slabs.size() > kMaxElements) {
        warnIfTooMany(slabs.size());
        // The copy holds exactly kMaxElements slabs, so this recursion goes one level deep.
        sync(std::vector<GlassSlab>(slabs.begin(), slabs.begin() + kMaxElements), size);
        return;
    }
    if (built_) {
        if (glass_sync::treeCompatible(slabs_, slabs)) {
            // A new view size leads to update even for equal slabs, since centred ones move with
            // the width.
            if (size_ == size && glass_sync::slabsNearlyEqual(slabs_, slabs))
                return;
            update(slabs, size);
            return;
        }
    }
    build(slabs, size);
}

void GlassTree::build(const std::vector<GlassSlab>& slabs, const QSizeF& size)
{
    // Taken before the clear below. The elements count as well as the flag, because setParams
    // resets built_ while the old glass is still drawn.
    const bool wasDrawn = built_ || !elements_.empty();
    built_ = false;
    elements_.clear();
    if (!available_ || slabs.empty()) {
        if (wasDrawn)
            renderer_.cleared();
        return;
    }
    slabs_ = slabs;
    if (slabs_.size() > kMaxElements) {
        warnIfTooMany(slabs_.size());
        slabs_.resize(kMaxElements);
    }
    for (const GlassSlab& s : slabs_) {
        elements_.push_back(configureElement(s, size, params_));
        // The counter is never reset, so an element of a rebuilt tree cannot repeat the revision
        // of an earlier one.
        elements_.back().revision = ++revision_;
    }
    size_ = size;
    builtHeight_ = size.height();
    // Filter, smoothness and size are all set before built() is called, as the renderer reads them
    // from the tree.
    filter_ = GlassFilterInputs::make(params_, shadowScale_);
    smoothness_ = GlassSmoothness::make(params_, sdfSmoothness_, builtHeight_);
    built_ = true;
    ++builds_;
    renderer_.built(*this);
}

void GlassTree::update(std::vector<GlassSlab> slabs, const QSizeF& size)
{
    if (slabs.size() > kMaxElements)
        slabs.resize(kMaxElements);
    if (!built_ || elements_.size() != slabs.size()) {
        build(slabs, size);
        return;
    }
    // Elements may be skipped only at an unchanged size, because their rects depend on it. A
    // single element is always configured: coming from sync, it is already known to differ.
    bool skipping = size == size_ && elements_.size() >= 2 && slabs_.size() == elements_.size();
    if (size != size_) {
        size_ = size;
        // Called while the elements and slabs are still the old ones; only the size is new.
        renderer_.resized(*this);
    }
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        if (skipping && glass_sync::slabsNearlyEqual({slabs_[i]}, {slabs[i]})) {
            // Keeping the old slab as the reference stops small steps from adding up unseen. For
            // widths 100, 100.06 and 100.12 the last is compared with 100 and configured, where a
            // reference of 100.06 would have let it pass.
            slabs[i] = slabs_[i];
            continue;
        }
        elements_[i] = configureElement(slabs[i], size, params_);
        elements_[i].revision = ++revision_;
        renderer_.elementConfigured(*this, i);
    }
    // Stored after the loop, which compares against the old list, so slabs() still returns that
    // list during elementConfigured.
    slabs_ = std::move(slabs);
}

double lensStrength(const NativeGlassParams& p)
{
    const double z = p.backdropZoom;
    // Tested before the cap so that negative infinity gives 0 rather than 0.75.
    if (!std::isfinite(z))
        return 0;
    if (z <= 0.4)
        return 0.75;
    // The min makes every zoom from 1 up give 0, while 0.5 gives 0.5 and values near 0.4 approach
    // the cap of 0.75.
    return (1 / std::min(1.0, z) - 1) * 0.5;
}

} // namespace tarvik
