/*
 * Shows a glass item: it turns slabs into a tree of elements, has distance fields baked for those
 * that need one, and fills a scene-graph node with uniforms, textures and quads. Setters store
 * inputs and pass them to the tree or ask for a polish; updatePolish() requests the captures and
 * syncTree() brings the tree up to date. bakeFields() collects a new set in next_, arrived() moves
 * it to shown_ once the set is complete, and updatePaintNode() draws from shown_. generation_
 * keeps answers of an older round out of the current one.
 */
#include "glass/renderer/native/native_glass_pill_view.h"

#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/backdrop/sdf_field_texture.h"
#include "glass/renderer/native/glass_backdrop_source.h"
#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/glass_fields.h"
#include "glass/renderer/native/native_glass_material.h"
#include "glass/renderer/native/native_glass_node.h"
#include "glass/renderer/sdf/sdf_density.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf_range.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGTexture>
#include <QSGTextureProvider>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>

namespace tarvik {

namespace {

Q_LOGGING_CATEGORY(lcView, "tarvik.glass")

// Drawn at the tree's own places with the fields on screen while the new ones bake: an
// element grown or moved by a few points looks right that way at once. A
// change of shape beyond that (two members merging, one shrinking to a dot) keeps the
// whole picture as its fields were made until the new set has arrived.
bool followsTree(const std::vector<NativeGlassPillView::Shown>& shown, const std::vector<GlassElement>& tree)
{
    // Measured for each edge in the item's units: a contour whose right edge goes from 100 to 111
    // still follows the tree, one that goes to 113 does not. Boxes and ellipses may move any
    // distance, because they are drawn without a field.
    constexpr double kStretch = 12;
    if (shown.size() != tree.size())
        return false;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const GlassElement &a = shown[i].element, &b = tree[i];
        if (a.kind != b.kind || a.hidden != b.hidden)
            return false;
        if (a.kind == GlassElement::Kind::contour && !a.hidden
            && (std::abs(a.rect.left() - b.rect.left()) > kStretch || std::abs(a.rect.top() - b.rect.top()) > kStretch
                || std::abs(a.rect.right() - b.rect.right()) > kStretch
                || std::abs(a.rect.bottom() - b.rect.bottom()) > kStretch))
            return false;
    }
    return true;
}

// These two keep NaN and infinity out of the uniforms, where one bad value would spread through
// the shader's sums. lengthOrZero() also turns negative lengths into 0.
float finiteFloat(double v, double fallback = 0) { return std::isfinite(v) ? float(v) : float(fallback); }
float lengthOrZero(double v) { return std::isfinite(v) && v > 0 ? float(v) : 0.f; }

void putVec4(float (&out)[4], double a, double b, double c, double d)
{
    out[0] = finiteFloat(a);
    out[1] = finiteFloat(b);
    out[2] = finiteFloat(c);
    out[3] = finiteFloat(d);
}

// Only alpha is clamped. The colour components pass as they are, since extended sRGB allows values
// outside 0 to 1. A missing or unusable colour becomes fully transparent.
void putColor(float (&out)[4], const std::optional<GlassColor>& color)
{
    if (!color || !color->isUsable()) {
        putVec4(out, 0, 0, 0, 0);
        return;
    }
    const auto c = color->srgbComponents();
    putVec4(out, c[0], c[1], c[2], std::clamp(c[3], 0.0, 1.0));
}

// The highlight colour through the highlight colour matrix.
void putHighlight(float (&out)[4], const GlassColor& color)
{
    if (!color.isUsable()) {
        putVec4(out, 0, 0, 0, 0);
        return;
    }
    const auto c = color.srgbComponents();
    // Each row has five entries. The fourth, the factor for alpha, is left out, and the fifth is a
    // constant that is added: for green (r = 1) the indices are 5, 6, 7 and 9.
    const auto& m = glassHighlightColorMatrix();
    double rgb[3];
    for (int r = 0; r < 3; ++r)
        rgb[r] = std::clamp(m[r * 5] * c[0] + m[r * 5 + 1] * c[1] + m[r * 5 + 2] * c[2] + m[r * 5 + 4], 0.0, 1.0);
    putVec4(out, rgb[0], rgb[1], rgb[2], std::clamp(c[3], 0.0, 1.0));
}

// A row that is missing, absent in kind or not finite gives the fallback, so callers pass the
// value that has no effect, such as 1 for saturation.
double rowValue(const GlassFilterInputs& in, const char* key, double fallback = 0)
{
    const auto* row = in.row(key);
    if (!row || row->kind == GlassFilterInputs::Kind::absent || !std::isfinite(row->a))
        return fallback;
    return row->a;
}

} // namespace

NativeGlassPillView::NativeGlassPillView(QQuickItem* parent)
    : QQuickItem(parent)
    , tree_(*this)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAcceptTouchEvents(false);
    inputs_.cornerRadius = -1;
    inputs_.params = NativeGlassParams::standard();
    tree_.setAvailable(glass_capabilities::privateGlassAvailable());
}

NativeGlassPillView::~NativeGlassPillView()
{
    // keys_ is the largest element count a bake round has had, so this covers the keys of earlier,
    // larger trees too. Keys are made from this view's address, which a later object may get
    // again.
    if (fields_)
        for (std::size_t i = 0; i < keys_; ++i)
            fields_->source().forget(quintptr(this) + i);
    if (fields_ && fields_->scheduler())
        fields_->scheduler()->cancel(settle_);
}

void NativeGlassPillView::setInputs(const glass_backdrop::NativePillInputs& in)
{
    setParams(in.params);
    setCornerRadius(in.cornerRadius);
    setRadiusProvider(in.radiusProvider);
    setSlabsProvider(in.slabsProvider);
    setShadowScale(in.shadowScale);
    setSdfSmoothness(in.sdfSmoothness);
    setPulse(in.pulse);
}

void NativeGlassPillView::setCornerRadius(qreal radius)
{
    const double old = inputs_.cornerRadius;
    inputs_.cornerRadius = radius;
    if (old == radius)
        return;
    polish();
    Q_EMIT inputsChanged();
}

// Starts from the standard parameters and replaces only what the map holds in usable form, so an
// empty map or a misspelt key leaves the defaults in place.
NativeGlassParams NativeGlassPillView::paramsFrom(const QVariant& value)
{
    NativeGlassParams p = NativeGlassParams::standard();
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return p;
    for (const auto& field : NativeGlassParams::numberFields()) {
        const auto it = map.constFind(QString::fromLatin1(field.name));
        if (it != map.constEnd() && it->canConvert<double>())
            p.*field.member = it->toDouble();
    }
    // Two levels of optional: the outer one is empty when the key is missing, the inner one when
    // the key is there but is not a list of four.
    auto color = [&](const char* key) -> std::optional<std::optional<GlassColor>> {
        const auto it = map.constFind(QString::fromLatin1(key));
        if (it == map.constEnd())
            return std::nullopt;
        const QVariantList c = it->toList();
        if (c.size() != 4)
            return std::optional<GlassColor>();
        return GlassColor::rgb(GlassColorSpace::extendedSRGB, c[0].toDouble(), c[1].toDouble(), c[2].toDouble(),
                               c[3].toDouble());
    };
    // A key with an unusable value clears the tint, while for the two highlight colours below it
    // leaves the default.
    if (const auto tint = color("faceTint"))
        p.faceTint = *tint;
    if (const auto a = color("highlightColorA"); a && *a)
        p.highlightColorA = **a;
    if (const auto b = color("highlightColorB"); b && *b)
        p.highlightColorB = **b;
    return p;
}

// The variant is kept as it was given; the parameters go through nativePillInputs() first, so what
// is stored in inputs_ may differ from the map.
void NativeGlassPillView::setParamsVariant(const QVariant& params)
{
    paramsVariant_ = params;
    setParams(glass_backdrop::nativePillInputs(GlassAspect::full(paramsFrom(params)), 0, {}, {}, 1, {}, {}).params);
}

void NativeGlassPillView::setParams(const NativeGlassParams& params)
{
    if (params == inputs_.params)
        return;
    inputs_.params = params;
    tree_.setParams(params);
    polish();
    Q_EMIT inputsChanged();
}

void NativeGlassPillView::setSlabSource(GlassSlabSource* source)
{
    if (slabSource_ == source)
        return;
    disconnect(slabConnection_);
    slabSource_ = source;
    if (source) {
        // The owner's redraw: the slabs are read again at the next layout.
        slabConnection_ = connect(source, &GlassSlabSource::changed, this, [this] { polish(); });
        // The provider may be called after the source was destroyed; it then returns no slabs
        // instead of following a dead pointer.
        QPointer<GlassSlabSource> guarded(source);
        inputs_.slabsProvider = [guarded](double w, double h) {
            return guarded ? guarded->slabs(w, h) : std::vector<GlassSlab>{};
        };
    } else {
        inputs_.slabsProvider = {};
    }
    polish();
    Q_EMIT inputsChanged();
}

void NativeGlassPillView::setSlabsProvider(GlassSlabsProvider provider)
{
    inputs_.slabsProvider = std::move(provider);
    polish();
}

void NativeGlassPillView::setRadiusProvider(GlassRadiusProvider provider)
{
    inputs_.radiusProvider = std::move(provider);
    polish();
}

void NativeGlassPillView::setShadowScale(qreal scale)
{
    // Compared after sanitizing, so two raw values that come out alike raise no signal.
    const double s = glass_backdrop::sanitizedShadowScale(scale);
    if (s == inputs_.shadowScale)
        return;
    inputs_.shadowScale = s;
    tree_.setShadowScale(s);
    Q_EMIT inputsChanged();
}

QVariant NativeGlassPillView::sdfSmoothnessVariant() const { return smoothnessVariant_; }

void NativeGlassPillView::setSdfSmoothnessVariant(const QVariant& smoothness)
{
    smoothnessVariant_ = smoothness;
    std::optional<double> value;
    // An invalid, null or non-numeric value becomes an empty optional, which is not the same as a
    // smoothness of 0.
    if (smoothness.isValid() && !smoothness.isNull() && smoothness.canConvert<double>())
        value = smoothness.toDouble();
    setSdfSmoothness(value);
}

void NativeGlassPillView::setSdfSmoothness(std::optional<double> smoothness)
{
    inputs_.sdfSmoothness = smoothness;
    tree_.setSdfSmoothness(smoothness);
    Q_EMIT inputsChanged();
}

QVariant NativeGlassPillView::pulseVariant() const
{
    return inputs_.pulse ? QVariant::fromValue(inputs_.pulse) : QVariant();
}

// Only a variant of exactly this handle type is accepted. Anything else sets no pulse and so
// unhooks the current one.
void NativeGlassPillView::setPulseVariant(const QVariant& pulse)
{
    using Handle = std::shared_ptr<GlassSlabPulse>;
    setPulse(pulse.metaType() == QMetaType::fromType<Handle>() ? pulse.value<Handle>() : nullptr);
}

void NativeGlassPillView::setPulse(std::shared_ptr<GlassSlabPulse> pulse)
{
    if (pulse == inputs_.pulse)
        return;
    // A pulse has a single redraw callback, so the old pulse is unhooked before the new one is
    // taken; otherwise it would go on driving this view. Others may hold the pulse longer than the
    // view lives, hence the guarded pointer in the new callback, which syncs at once without
    // waiting for a polish.
    if (inputs_.pulse)
        inputs_.pulse->redraw = nullptr;
    inputs_.pulse = std::move(pulse);
    if (inputs_.pulse) {
        QPointer<NativeGlassPillView> self(this);
        inputs_.pulse->redraw = [self] {
            if (self)
                self->syncTree();
        };
    }
}

void NativeGlassPillView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A new size needs new slabs and so a polish. A move changes only where the glass samples,
    // which updatePaintNode() works out again.
    if (newGeometry.size() != oldGeometry.size())
        polish();
    else if (newGeometry.topLeft() != oldGeometry.topLeft())
        update(); // a new place on the backdrop
}

void NativeGlassPillView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // The window is null when the item leaves its scene. UniqueConnection keeps an item that
    // returns to the same window from being connected twice.
    if (change == ItemSceneChange && value.window) {
        GlassBackdropSource* source = GlassBackdropSource::of(value.window);
        connect(source, &GlassBackdropSource::changed, this, &QQuickItem::update, Qt::UniqueConnection);
        connect(source, &GlassBackdropSource::layersChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
        connect(value.window, &QWindow::xChanged, this, &QQuickItem::update, Qt::UniqueConnection);
        connect(value.window, &QWindow::yChanged, this, &QQuickItem::update, Qt::UniqueConnection);
        GlassFields::current().watch(value.window);
        polish();
    }
}

void NativeGlassPillView::updatePolish()
{
    if (window())
        if (GlassBackdropSource* source = GlassBackdropSource::of(window())) {
            // Both captures are asked for in the polish step, which Qt Quick runs before the sync
            // in which updatePaintNode() looks them up.
            source->capture(*this);
            source->beneathCapture(*this);
        }
    syncTree();
}

void NativeGlassPillView::syncTree()
{
    ++syncs_;
    const double w = width(), h = height();
    // Written as a negation so that NaN is refused along with zero and negative sizes. The tree
    // then stays as it was.
    if (!(w > 0) || !(h > 0))
        return;
    const QSizeF size(w, h);
    std::optional<std::vector<GlassSlab>> provided;
    if (inputs_.slabsProvider) {
        provided = inputs_.slabsProvider(w, h);
        // An empty list is not taken as unchanged and still goes on to the tree.
        if (lastProvided_ && lastProvided_->first == size && tree_.isBuilt() && !provided->empty()
            && lastProvided_->second == *provided)
            return; // the same slabs: only the lens would be refreshed, and it follows the shader
        lastProvided_ = std::make_pair(size, *provided);
    } else {
        // Size 0x0 can't equal a size that passed the check above, so the first sync after a
        // provider is set again is not skipped.
        lastProvided_ = std::make_pair(QSizeF(0, 0), std::vector<GlassSlab>{});
    }
    const auto slabs = glass_sync::effectiveSlabs(provided ? &*provided : nullptr, w, h, inputs_.cornerRadius,
                                                  inputs_.radiusProvider);
    tree_.sync(slabs, size);
    // Baking waits until the tree has finished its sync: the callbacks only set the flag, so ten
    // elements configured in one sync start one round instead of ten.
    if (fieldsDirty_)
        bakeFields();
}

// Only flags are set here, because the tree may still be at work when it calls; the bake follows
// in syncTree().
void NativeGlassPillView::built(const GlassTree& tree)
{
    fieldsDirty_ = true;
    treeDirty_ = true;
    if (observer_)
        observer_->built(tree);
    update();
}

// Drops the drawn set and the one being baked, so updatePaintNode() finds shown_ empty and removes
// the node. The settle timer goes too, as there is no outline left to refine.
void NativeGlassPillView::cleared()
{
    shown_.clear();
    next_.clear();
    ++generation_; // fields still baking belong to nothing drawn
    baking_ = again_ = fieldsDirty_ = false;
    if (fields_ && fields_->scheduler())
        fields_->scheduler()->cancel(settle_);
    settle_ = Scheduler::kNoHandle;
    treeDirty_ = true;
    if (observer_)
        observer_->cleared();
    update();
}

void NativeGlassPillView::resized(const GlassTree& tree)
{
    if (observer_)
        observer_->resized(tree);
    update();
}

void NativeGlassPillView::elementConfigured(const GlassTree& tree, std::size_t index)
{
    fieldsDirty_ = true;
    if (observer_)
        observer_->elementConfigured(tree, index);
    update();
}

// Needs no new fields: the filter's rows are read again as uniforms in updatePaintNode(), so a
// repaint is enough.
void NativeGlassPillView::filterChanged(const GlassTree& tree)
{
    if (observer_)
        observer_->filterChanged(tree);
    update();
}

void NativeGlassPillView::smoothnessChanged(const GlassTree& tree)
{
    if (observer_)
        observer_->smoothnessChanged(tree);
    update();
}

void NativeGlassPillView::bakeFields()
{
    fieldsDirty_ = false;
    // One round at a time. Changes that come meanwhile, however many, are remembered as a single
    // further round, which arrived() starts when this one is complete.
    if (baking_) {
        again_ = true;
        return;
    }
    if (!fields_)
        fields_ = &GlassFields::current();
    Scheduler* clock = fields_->scheduler();
    // A hardware pass bakes a full field within the frame; the worker is given sparser
    // ones while outlines move, and the full ones once they have stood still.
    const bool sparse = clock && !fields_->source().hasPass();
    const bool still = !clock || !clock->isPending(settle_);
    bool moving = false;
    const auto& elements = tree_.elements();
    // next_ runs parallel to the tree's elements. The same index serves for shown_, the bake key
    // and the pair of vectors in the uniforms, so elements without a field keep their place as
    // well.
    next_.assign(elements.size(), Shown{});
    std::vector<std::size_t> bakes;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const GlassElement& e = elements[i];
        Shown& out = next_[i];
        out.element = e;
        if (!e.bake || e.hidden)
            continue;
        out.scale = e.bake->scale;
        // With a wanted scale of 2 and a shown field of scale 1, the sparse field is kept while
        // the settle timer is pending and baked again at 2 after it has fired.
        if (i < shown_.size() && shown_[i].element.revision == e.revision) {
            // Unchanged: kept, unless it was baked sparse and its outline has stood still since.
            if (!still || shown_[i].scale >= e.bake->scale) {
                out = shown_[i];
                continue;
            }
        } else if (sparse) {
            out.scale = sdf_density::movingScale(*e.bake);
            // Set only if the scale was really lowered; a field that is already at its full scale
            // needs no second bake later.
            moving = moving || out.scale < e.bake->scale;
        }
        bakes.push_back(i);
    }
    if (moving) {
        // One step pending at a time, moved on by each change: 150 ms after the last one.
        clock->cancel(settle_);
        QPointer<NativeGlassPillView> self(this);
        settle_ = clock->after(sdf_density::kStillSeconds, this, [self] {
            if (!self)
                return;
            // Cleared before baking, so that bakeFields() no longer counts the outline as moving
            // and asks for the full scales.
            self->settle_ = Scheduler::kNoHandle;
            self->bakeFields();
        });
    }
    // With nothing to bake the new set is complete already and is shown at once, as when elements
    // only moved in the tree without a new revision.
    if (bakes.empty()) {
        shown_ = std::move(next_);
        next_.clear();
        update();
        return;
    }
    // The whole count is set before the first request. If it grew with the loop, an answer given
    // within the bake() call would bring it to 0 and finish the set too early.
    baking_ = true;
    waiting_ = bakes.size();
    keys_ = std::max(keys_, elements.size());
    const quint64 generation = ++generation_;
    QPointer<NativeGlassPillView> self(this);
    for (std::size_t i : bakes) {
        SDFBakeRequest request = *elements[i].bake;
        request.scale = next_[i].scale;
        fields_->source().bake(
            quintptr(this) + i, request,
            [self, generation, i](const SDFField& baked) {
                if (self)
                    self->arrived(generation, i, std::make_shared<SDFField>(baked));
            },
            [self, generation, i] {
                if (self)
                    self->arrived(generation, i, nullptr);
            });
        if (generation != generation_)
            return; // cleared while handing over
    }
}

void NativeGlassPillView::arrived(quint64 generation, std::size_t index, std::shared_ptr<const SDFField> field)
{
    // An answer counts only if it belongs to the current round. A late one must not lower
    // waiting_, or the set would be taken as complete with a field still missing.
    if (generation != generation_ || !baking_ || index >= next_.size())
        return;
    Shown& out = next_[index];
    if (field) {
        out.field = std::move(field);
        // The new revision is what makes updatePaintNode() upload the field to its texture.
        out.revision = ++fieldRevision_;
    } else if (index < shown_.size() && shown_[index].field) {
        // Too large to bake: it keeps the field it had, and is not asked at this density again.
        const double asked = out.scale;
        out = shown_[index];
        // With an old field of scale 1 and a failed bake at 2, the scale is recorded as 2, so the
        // check in bakeFields() finds it sufficient as long as the element keeps its revision. The
        // field itself is still the one of scale 1.
        out.scale = std::max(out.scale, asked);
    }
    if (--waiting_ > 0)
        return;
    // Must be cleared before bakeFields() runs below, which would otherwise only set again_ and
    // return. The set is moved over as a whole, so a frame does not mix fields of two rounds.
    baking_ = false;
    shown_ = std::move(next_);
    next_.clear();
    update();
    if (again_) {
        again_ = false;
        bakeFields();
    }
}

QSGNode* NativeGlassPillView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QQuickWindow* win = window();
    // Returning null after deleting the old node takes the glass out of the scene; the next call
    // with something to draw starts with a new node.
    if (!tree_.isBuilt() || shown_.empty() || !win || !(width() > 0) || !(height() > 0)) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<NativeGlassNode*>(old);
    if (!node) {
        node = new NativeGlassNode;
        // A new node has empty geometry, so the cached cover must not pass for unchanged, or
        // nothing would be drawn.
        coverMade_ = false;
    }
    NativeGlassMaterial* m = node->glass();
    const NativeGlassParams& p = tree_.params();
    const GlassFilterInputs& in = tree_.filter();
    const double scale = GlassFilterInputs::clampedShadowScale(inputs_.shadowScale);
    // Two shadows are added: 0.2 from the filter and 0.3 from the parameters at a scale of 0.5
    // give 0.35. Either counts as 0 if negative, and the sum is clamped to 1 where it enters the
    // uniforms. At 0 the shadow takes no room at all.
    const double shadowOpacity = std::max(0.0, rowValue(in, "inputShadowOpacity"))
        + std::max(0.0, double(finiteFloat(p.sdrShadowOpacity)) * scale);
    const double reach = shadowOpacity > 0 ? GlassTree::margin(p) : 0;

    const bool live = followsTree(shown_, tree_.elements());
    const auto drawn = [&](std::size_t i) -> const GlassElement& {
        return live ? tree_.elements()[i] : shown_[i].element;
    };

    NativeGlassUniforms& u = m->uniforms;
    // Taken before the reset and before the textures are fetched, for the comparison at the end.
    // The texture pointers are only compared there, not followed, so they may point to textures
    // that are gone.
    const NativeGlassUniforms before = u;
    const std::array<const void*, 3> beforeTextures{m->backdrop.get(), m->capture, m->bare};
    const std::array<float, 4> beforeBareMap = m->bareMap;
    // Clears what the last frame left, such as elements beyond a shorter list. captureMap also
    // stays 0, which means no capture, unless it is set below.
    u = NativeGlassUniforms{};
    u.lensStrength = finiteFloat(lensStrength(p));
    u.smoothness = finiteFloat(tree_.smoothness().field);
    const double dpr = win->effectiveDevicePixelRatio();
    putVec4(u.view, width(), height(), dpr, tree_.smoothness().highlight);

    if (GlassBackdropSource* source = GlassBackdropSource::of(win)) {
        const QPointF origin = source->originOf(*this);
        const QSizeF picture = source->pictureSize();
        const double sx = picture.width() > 0 ? 1 / picture.width() : 0;
        const double sy = picture.height() > 0 ? 1 / picture.height() : 0;
        // With a picture 2000 wide, the origin at 500 and a scale of 1, the map gives 0.25 + x *
        // 0.0005, so x = 100 reads at 0.3. A scale of 2 halves the step per point.
        putVec4(u.backdropMap, origin.x() * sx, origin.y() * sy, sx / finiteFloat(p.backdropScale, 1), sy / finiteFloat(p.backdropScale, 1));
        // Dividing by a scale of 0 gives infinity, which putVec4() turns into 0, and the whole
        // glass would read one spot. A scale that is not finite and positive therefore counts as
        // 1.
        if (!(std::isfinite(p.backdropScale) && p.backdropScale > 0))
            putVec4(u.backdropMap, origin.x() * sx, origin.y() * sy, sx, sy);
        node->takeWindowTextures(*win, *source, *this);
        node->takeLayerTextures(*source, *this);
        if (node->provider != followed_) {
            // The layer is drawn again when what it lies over changes: Qt draws a layer only
            // when something inside it changed.
            disconnect(following_);
            following_ = {};
            followed_ = node->provider;
            // Queued because a texture provider lives on the render thread, while update() belongs
            // on the item's own thread.
            if (m->overBeneath)
                following_ = connect(node->provider.data(), &QSGTextureProvider::textureChanged, this,
                                     &QQuickItem::update, Qt::QueuedConnection);
        }
        // Has to be the root of the capture chosen by takeLayerTextures(), since the map is in
        // fractions of that root's size.
        QQuickItem* captured = m->overBeneath ? source->beneathRoot(*this) : source->captureRoot(*this);
        if (m->capture && captured && captured->width() > 0 && captured->height() > 0) {
            const QPointF at = mapToItem(captured, QPointF(0, 0));
            putVec4(u.captureMap, at.x() / captured->width(), at.y() / captured->height(), 1 / captured->width(),
                    1 / captured->height());
        }
    }
    putVec4(u.refraction, rowValue(in, "inputInnerRefractionAmount"), lengthOrZero(p.innerRefractionHeight),
        rowValue(in, "inputOuterRefractionAmount"), lengthOrZero(p.outerRefractionHeight));
    putVec4(u.refraction2, p.refractionDistance0, p.refractionDistance1,
        std::clamp(rowValue(in, "inputRefractionOpacity", 1), 0.0, 1.0), 1);
    putVec4(u.face, rowValue(in, "inputFaceColorMatrixBlack"), rowValue(in, "inputFaceColorMatrixWhite", 1),
        rowValue(in, "inputFaceColorMatrixSaturation", 1), std::clamp(rowValue(in, "inputFaceOpacity"), 0.0, 1.0));
    putColor(u.faceTint, p.faceTint);
    const auto* offset = in.row("inputShadowOffset");
    putVec4(u.shadow, offset ? finiteFloat(offset->a) : 0, offset ? finiteFloat(offset->b) : 0, std::clamp(shadowOpacity, 0.0, 1.0),
        lengthOrZero(rowValue(in, "inputShadowBlurRadius")));
    putVec4(u.shadow2, lengthOrZero(rowValue(in, "inputShadowRadius")), lengthOrZero(rowValue(in, "inputShadowHeight")),
        rowValue(in, "inputShadowDistanceOffset"), lengthOrZero(rowValue(in, "inputShadowAmount")));
    const auto rings = GlassFilterInputs::ringDistances(p, sdf_range::sdfInnerDepth(p));
    putVec4(u.ringDistance, rings[0], rings[1], rings[2], rings[3]);
    putVec4(u.ringOpacity, p.blurOpacity0, p.blurOpacity1, p.blurOpacity2, p.blurOpacity3);
    // The fifth ring did not fit the two vectors above: its distance and opacity come first here,
    // followed by the blur radius.
    putVec4(u.ring4, rings[4], p.blurOpacity4, lengthOrZero(p.backdropBlurRadius), 0);
    putVec4(u.bleed, rowValue(in, "inputBleedAmount"), lengthOrZero(rowValue(in, "inputBleedHeight")),
        std::clamp(rowValue(in, "inputBleedOpacity"), 0.0, 1.0), std::clamp(finiteFloat(p.bleedDarkenBlend), 0.f, 1.f));
    // The geometry comes from the first highlight alone; the second gives only its colour.
    const auto& hl = in.highlights[0];
    putVec4(u.highlight, std::max(0.f, finiteFloat(hl.amount)), finiteFloat(hl.angle), lengthOrZero(hl.curvature), lengthOrZero(hl.height));
    putVec4(u.highlight2, std::clamp(finiteFloat(hl.spread), 0.f, 1.f), 0, 0, 0);
    putHighlight(u.highlightColorA, in.highlights[0].color);
    putHighlight(u.highlightColorB, in.highlights[1].color);
    putVec4(u.aberration, rowValue(in, "inputAberrationAmount"), rowValue(in, "inputAberrationHeight"),
        rowValue(in, "inputAberrationOffset"), rowValue(in, "inputAberrationAngle"));
    // The angle is turned back by a quarter: an aberration angle of pi/2 gives turn 0 and the
    // direction (1, 0).
    const double turn = u.aberration[3] - M_PI / 2;
    putVec4(u.turns, std::cos(u.highlight[1]), -std::sin(u.highlight[1]), std::cos(turn), std::sin(turn));
    // The blur level is a logarithm of device pixels: a radius of 3.5 at a ratio of 2 gives log2(1
    // + 7) = 3. The highlight's width is at least 1 before the share for smoothness is added, so
    // it can't fall to 0.
    putVec4(u.derived, std::log2(1 + std::max(u.ring4[2], 0.f) * dpr), std::max(u.highlight[3] * 1.5, 1.0) + 0.02 * u.view[3],
        glass_cover::shadowFalloff(u.shadow2[0], u.shadow[3]), 0);
    // The shadow is drawn only as far as it shows, within the fields' margin.
    const double shadowReach = unsplit_ ? reach : std::min(reach, std::ceil(glass_cover::shadowExtent(u, scale)));

    // The node covers each element and its shadow, a point more for the edge's smoothing,
    // in quads of three kinds (see GlassCover).
    const double smoothing = std::clamp(double(u.smoothness), 0.0, 64.0) * 0.25;
    // Half a device pixel, a quarter of the smoothing and one point. At a ratio of 2 and a
    // smoothness of 8, smoothing is 2 and the slack is 0.25 + 0.5 + 1 = 1.75. The lower bound on
    // the ratio avoids a division by 0.
    const double slack = 0.5 / std::max(dpr, 0.0001) + 0.25 * smoothing + 1;
    const double flat = glass_cover::flatDepth(u);
    std::vector<CoverElement> covered(shown_.size());
    int slot = 0;
    int unslotted = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const GlassElement& e = drawn(i);
        // Two vectors per element: its rect at 2i and its kind with distances at 2i + 1. The kind
        // is 0 for a box, 1 for an ellipse, 2 for a contour and -1 for one that is not drawn.
        float (&rect)[4] = u.elements[2 * i];
        float (&info)[4] = u.elements[2 * i + 1];
        putVec4(rect, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height());
        // A skipped element keeps its index, so the element spans stored in the quads still fit.
        // Its entry in covered stays default-made.
        if (e.hidden || !e.rect.isValid()) {
            putVec4(info, -1, 0, 0, 0);
            continue;
        }
        // The ellipse keeps this cover. A box replaces it with one that knows its corner radius
        // and flat depth, and a contour replaces it or clears its body.
        covered[i] = glass_cover::box(e.rect, 0, slack, std::numeric_limits<double>::infinity());
        switch (e.kind) {
        case GlassElement::Kind::box:
            putVec4(info, 0, e.cornerRadius, 0, 0);
            covered[i] = glass_cover::box(e.rect, e.cornerRadius, slack, flat);
            break;
        case GlassElement::Kind::ellipse:
            putVec4(info, 1, e.zeroValueDistance, 0, e.oneValueDistance);
            break;
        case GlassElement::Kind::contour: {
            int at = -1;
            const Shown* field = &shown_[i];
            if (field->field && slot >= NativeGlassMaterial::kFieldSlots)
                ++unslotted;
            // Slots go in order to contours that have a field, so the used ones are always the
            // first and fieldSlotsUsed can pick the smallest shader. A contour without a field
            // takes none.
            if (field->field && slot < NativeGlassMaterial::kFieldSlots) {
                at = slot++;
                FieldSlot& s = node->fieldSlots[std::size_t(at)];
                // Uploads only when the slot holds another field than this one, which also covers
                // a field that moved to another slot because an earlier contour gained or lost its
                // own.
                if (s.revision != field->revision) {
                    const bool resized = s.size != field->field->size;
                    s.id = sdf_texture::uploadField(*field->field, s.id);
                    // The wrapper is made with the field's size, so it is replaced when the size
                    // changes and kept when only the content does.
                    if (resized || !s.texture) {
                        delete s.texture;
                        s.texture = sdf_texture::wrap(win, s.id, field->field->size);
                    }
                    s.revision = field->revision;
                    s.size = field->field->size;
                }
                if (!s.texture)
                    at = -1;
            }
            if (live && at >= 0) {
                // A field drawn for a grown slab: its distances less the growth keep
                // the old outline's shape, moved out by that much, where stretching it
                // would scale its rim along.
                const QRectF was = shown_[i].element.rect;
                // From 100x40 to 110x46 the growth is min(10, 6) / 2 = 3. The field is laid over
                // 104x40 and both distances drop by 3, which moves the outline out by 3 on each
                // side; only the remaining 4 points of width stretch the field. A smaller rect
                // gives a negative growth and works the same way inwards.
                const double grown = std::min(e.rect.width() - was.width(), e.rect.height() - was.height()) / 2;
                const QRectF r = e.rect.adjusted(grown, grown, -grown, -grown);
                putVec4(rect, r.x(), r.y(), r.width(), r.height());
                putVec4(info, 2, e.zeroValueDistance - grown, at, e.oneValueDistance - grown);
            } else {
                putVec4(info, 2, e.zeroValueDistance, at, e.oneValueDistance);
            }
            if (at >= 0)
                covered[i] = glass_cover::contour(QRectF(rect[0], rect[1], rect[2], rect[3]), field->field.get(),
                                                  info[1], info[3], slack, shadowReach);
            else
                covered[i].body.clear(); // not drawn until its field comes
            break;
        }
        }
    }
    // Slots beyond the used ones are set to null, so no pointer from an earlier frame stays
    // behind; the shader gets the placeholder there.
    for (int s = 0; s < NativeGlassMaterial::kFieldSlots; ++s)
        m->fields[std::size_t(s)] = s < slot ? node->fieldSlots[std::size_t(s)].texture : nullptr;
    m->fieldSlotsUsed = slot;
    // Said once per view, since this runs with each update. The contours without a slot have index
    // -1 and an empty body, so they are not drawn.
    if (unslotted > 0 && !warnedFieldSlots_) {
        qCWarning(lcView) << "glass of" << slot + unslotted << "contours: only the first"
                          << NativeGlassMaterial::kFieldSlots << "drawn";
        warnedFieldSlots_ = true;
    }
    u.elementCount = float(shown_.size());
    // Each element gets a single rectangle that reaches one point beyond the shadow's full margin,
    // in place of the finer bodies. The rim quads made from these are then given the span of all
    // elements, 0 to 3 for three of them.
    if (unsplit_)
        for (CoverElement& e : covered)
            e = {e.rect, {e.rect.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1)}, {}, 0, false, {}};
    // Made again only when what it is made of changed: most frames only move uniforms.
    const bool shadowed = shadowOpacity > 0;
    if (!coverMade_ || covered != coverOf_ || shadowReach != coverReach_ || smoothing != coverSmoothing_ || shadowed != coverShadowed_) {
        GlassCover cover = glass_cover::split(covered, shadowReach, smoothing, shadowed);
        if (unsplit_)
            for (CoverQuad& q : cover.rim)
                q.end = float(covered.size()), q.first = 0;
        node->setCover(cover);
        // Moved only after split() and the spans above have used it; from here on covered is empty
        // or unspecified.
        coverOf_ = std::move(covered);
        coverReach_ = shadowReach;
        coverSmoothing_ = smoothing;
        coverShadowed_ = shadowed;
        coverMade_ = true;
    }
    // Comes after the uniforms, textures and fieldSlotsUsed are final, because the children
    // receive a copy.
    node->shareMaterial();
    // Glass in a layer is drawn into it only when the layer is drawn again; glass that a
    // capture of what a layer lies over holds is seen there only when that capture is.
    // Either is told by a node marked dirty, here only when what it draws changed.
    const bool changed = std::memcmp(&before, &u, sizeof u) != 0 || beforeBareMap != m->bareMap
        || beforeTextures != std::array<const void*, 3>{m->backdrop.get(), m->capture, m->bare};
    // With overBeneath the node is marked on each call: the update may have come from
    // textureChanged, where the capture has new content behind the same pointer, which the
    // comparison can't see.
    if (m->overBeneath || (!m->beneathPixels.isEmpty() && changed))
        node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

void NativeGlassPillView::releaseResources() { QQuickItem::releaseResources(); }

} // namespace tarvik
