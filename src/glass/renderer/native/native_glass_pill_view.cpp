#include "glass/renderer/native/native_glass_pill_view.h"

#include "glass/renderer/backdrop/glass_backdrop_source.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/backdrop/sdf_field_texture.h"
#include "glass/renderer/native/glass_uniforms.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "platform/scheduler.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <cmath>
#include <cstring>

namespace tarvik {

namespace {

class NativeGlassMaterial : public QSGMaterial {
public:
    // Unmerged: the shader reads item coordinates and its own item's matrix.
    NativeGlassMaterial() { setFlag(Blending | RequiresFullMatrix); }

    GlassUniformBlock block{};
    QSGTexture* backdrop = nullptr;
    QSGTexture* fields = nullptr;

    QSGMaterialType* type() const override
    {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override { return this == other ? 0 : (this < other ? -1 : 1); }
};

class NativeGlassShader : public QSGMaterialShader {
public:
    NativeGlassShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/tarvik/glass/shaders/liquidglass.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/tarvik/glass/shaders/liquidglass.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial*) override
    {
        QByteArray* buffer = state.uniformData();
        const auto& block = static_cast<NativeGlassMaterial*>(material)->block;
        if (buffer->size() < glass_uniforms::kOffset + int(sizeof block))
            return false;
        std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
        std::memcpy(buffer->data() + glass_uniforms::kOffset, &block, sizeof block);
        const float opacity = state.opacity();
        std::memcpy(buffer->data() + glass_uniforms::kOffset, &opacity, 4);
        return true;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override
    {
        auto* m = static_cast<NativeGlassMaterial*>(material);
        QSGTexture* t = binding == 1 ? m->backdrop : m->fields;
        if (t)
            t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = t;
    }
};

QSGMaterialShader* NativeGlassMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new NativeGlassShader;
}

// The glass quad, its material and the field atlas it owns.
class NativeGlassNode : public QSGGeometryNode {
public:
    explicit NativeGlassNode(QQuickWindow* window)
        : geometry_(QSGGeometry::defaultAttributes_Point2D(), 4)
    {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&geometry_);
        setMaterial(&material_);
        QImage clear(1, 1, QImage::Format_RGBA8888_Premultiplied);
        clear.fill(Qt::transparent);
        placeholder_.reset(window->createTextureFromImage(clear));
    }

    ~NativeGlassNode() override
    {
        fieldTexture_.reset();
        if (fieldId_)
            if (QOpenGLContext* c = QOpenGLContext::currentContext())
                c->functions()->glDeleteTextures(1, &fieldId_);
    }

    NativeGlassMaterial& material() { return material_; }
    QSGTexture* placeholder() const { return placeholder_.get(); }

    void setQuad(const QRectF& r)
    {
        auto* v = geometry_.vertexDataAsPoint2D();
        v[0].set(float(r.left()), float(r.top()));
        v[1].set(float(r.right()), float(r.top()));
        v[2].set(float(r.left()), float(r.bottom()));
        v[3].set(float(r.right()), float(r.bottom()));
        markDirty(DirtyGeometry);
    }

    // Packs the fields side by side in rows, uploads them as one 16-bit texture and
    // answers each element's place in it.
    std::vector<QRectF> uploadFields(QQuickWindow* window,
                                     const std::map<std::size_t, std::shared_ptr<const SDFField>>& fields,
                                     std::size_t count)
    {
        std::vector<QRectF> places(count);
        std::vector<std::pair<std::size_t, QPoint>> at;
        int x = 0, y = 0, rowHeight = 0, width = 0;
        for (const auto& [index, field] : fields) {
            if (index >= count || !field || field->size.isEmpty())
                continue;
            const QSize s = field->size;
            if (x > 0 && x + s.width() > SDFBakeRequest::kMaxSide) {
                y += rowHeight;
                x = 0;
                rowHeight = 0;
            }
            if (y + s.height() > SDFBakeRequest::kMaxSide)
                break;
            at.push_back({index, QPoint(x, y)});
            x += s.width();
            width = std::max(width, x);
            rowHeight = std::max(rowHeight, s.height());
        }
        const int height = y + rowHeight;
        if (at.empty() || width <= 0 || height <= 0)
            return places;
        SDFField atlas;
        atlas.size = QSize(width, height);
        atlas.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        for (const auto& [index, origin] : at) {
            const SDFField& f = *fields.at(index);
            for (int row = 0; row < f.size.height(); ++row)
                std::memcpy(atlas.pixels.data() + (std::size_t(origin.y() + row) * std::size_t(width) + origin.x()) * 4,
                            f.pixels.data() + std::size_t(row) * std::size_t(f.size.width()) * 4,
                            std::size_t(f.size.width()) * 4 * sizeof(std::uint16_t));
            places[index] = QRectF(double(origin.x()) / width, double(origin.y()) / height,
                                   double(f.size.width()) / width, double(f.size.height()) / height);
        }
        const bool sameSize = fieldSize_ == atlas.size;
        const unsigned id = sdf_texture::uploadField(atlas, sameSize ? fieldId_ : 0);
        if (!id)
            return std::vector<QRectF>(count);
        if (fieldId_ && id != fieldId_)
            if (QOpenGLContext* c = QOpenGLContext::currentContext())
                c->functions()->glDeleteTextures(1, &fieldId_);
        if (id != fieldId_ || !fieldTexture_) {
            fieldTexture_.reset(sdf_texture::wrap(window, id, atlas.size));
            if (fieldTexture_)
                fieldTexture_->setFiltering(QSGTexture::Linear);
        }
        fieldId_ = id;
        fieldSize_ = atlas.size;
        return places;
    }

    QSGTexture* fieldTexture() const { return fieldTexture_.get(); }

    quint64 fieldsRevision = ~quint64(0);
    std::vector<QRectF> places;

private:
    QSGGeometry geometry_;
    NativeGlassMaterial material_;
    std::unique_ptr<QSGTexture> placeholder_;
    std::unique_ptr<QSGTexture> fieldTexture_;
    unsigned fieldId_ = 0;
    QSize fieldSize_;
};

} // namespace

NativeGlassPillView::NativeGlassPillView(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // The glass takes no input: clicks and hovers reach what lies beneath.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    sync_.model().setAvailable(glass_capabilities::privateGlassAvailable());
}

NativeGlassPillView::~NativeGlassPillView()
{
    if (SDFFieldSource* source = GlassEnvironment::instance().fieldSource())
        for (std::size_t i = 0; i < glass_sync::kMaxElements; ++i)
            source->forget(elementKey(i));
}

NativeGlassParams NativeGlassPillView::paramsFrom(const QVariant& aspect)
{
    if (aspect.canConvert<NativeGlassParams>() && aspect.metaType() == QMetaType::fromType<NativeGlassParams>())
        return GlassAspect::full(aspect.value<NativeGlassParams>()).nativeParams();
    NativeGlassParams p = NativeGlassParams::standard();
    const QVariantMap numbers = aspect.toMap();
    if (!numbers.isEmpty()) {
        for (const auto& f : NativeGlassParams::numberFields()) {
            const auto it = numbers.find(QString::fromLatin1(f.name));
            if (it != numbers.end())
                p.*f.member = it->toDouble();
        }
    }
    return GlassAspect::full(p).nativeParams();
}

void NativeGlassPillView::applyInputs()
{
    GlassRadiusProvider radius;
    if (radiusProvider_.isCallable()) {
        QJSValue fn = radiusProvider_;
        radius = [fn](double h) mutable { return fn.call({QJSValue(h)}).toNumber(); };
    }
    std::optional<double> smoothness;
    if (smoothness_.isValid() && !smoothness_.isNull())
        smoothness = smoothness_.toDouble();
    glass_backdrop::NativePillInputs in = glass_backdrop::nativePillInputs(
        GlassAspect::full(paramsFrom(aspect_)), cornerRadius_, radius, nullptr, shadowScale_, smoothness, nullptr);
    // The view's own radius: a negative one means a capsule (a backdrop hands it sanitised).
    in.cornerRadius = std::isnan(cornerRadius_) ? 0 : cornerRadius_;
    setInputs(in);
}

void NativeGlassPillView::setInputs(const glass_backdrop::NativePillInputs& in)
{
    bool due = sync_.setParams(in.params);
    due = sync_.setCornerRadius(in.cornerRadius) || due;
    due = sync_.setRadiusProvider(in.radiusProvider) || due;
    GlassSlabListProvider list = listProvider_;
    if (!list && slabSource_) {
        QPointer<GlassSlabSource> source = slabSource_;
        list = [source](double w, double h) { return source ? source->slabList(w, h) : GlassSlabList(); };
    } else if (!list && in.slabsProvider) {
        auto provider = in.slabsProvider;
        list = [provider](double w, double h) {
            return std::make_shared<const std::vector<GlassSlab>>(provider(w, h));
        };
    }
    due = sync_.setSlabsProvider(std::move(list)) || due;
    sync_.setShadowScale(in.shadowScale);
    sync_.setSdfSmoothness(in.sdfSmoothness);
    if (due)
        polish();
}

void NativeGlassPillView::setSlabListProvider(GlassSlabListProvider provider)
{
    listProvider_ = std::move(provider);
    applyInputs();
}

void NativeGlassPillView::setAspect(const QVariant& aspect)
{
    aspect_ = aspect;
    applyInputs();
    Q_EMIT aspectChanged();
}

void NativeGlassPillView::setCornerRadius(qreal radius)
{
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    applyInputs();
    Q_EMIT cornerRadiusChanged();
}

void NativeGlassPillView::setRadiusProvider(const QJSValue& provider)
{
    radiusProvider_ = provider;
    applyInputs();
    Q_EMIT radiusProviderChanged();
}

void NativeGlassPillView::setSlabsProvider(GlassSlabSource* source)
{
    if (source == slabSource_)
        return;
    disconnect(slabConnection_);
    slabSource_ = source;
    if (source)
        slabConnection_ = connect(source, &GlassSlabSource::changed, this, [this] { polish(); });
    applyInputs();
    Q_EMIT slabsProviderChanged();
}

void NativeGlassPillView::setShadowScale(qreal scale)
{
    if (scale == shadowScale_)
        return;
    shadowScale_ = scale;
    applyInputs();
    Q_EMIT shadowScaleChanged();
}

void NativeGlassPillView::setSdfSmoothness(const QVariant& smoothness)
{
    if (smoothness == smoothness_)
        return;
    smoothness_ = smoothness;
    applyInputs();
    Q_EMIT sdfSmoothnessChanged();
}

std::optional<QRectF> NativeGlassPillView::visibleArea() const
{
    if (!window())
        return std::nullopt;
    return mapRectFromScene(QRectF(QPointF(0, 0), QSizeF(window()->size())));
}

void NativeGlassPillView::updatePolish()
{
    sync_.syncTree(size(), visibleArea());
}

void NativeGlassPillView::geometryChange(const QRectF& next, const QRectF& previous)
{
    QQuickItem::geometryChange(next, previous);
    if (next.size() != previous.size())
        polish();
}

void NativeGlassPillView::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        watchBackdrop();
        polish();
    }
}

void NativeGlassPillView::watchBackdrop()
{
    disconnect(backdropConnection_);
    backdrop_ = GlassBackdropSource::of(window());
    if (backdrop_)
        backdropConnection_ = connect(backdrop_, &GlassBackdropSource::changed, this, [this] { update(); });
}

void NativeGlassPillView::cleared()
{
    drawnTree_.reset();
    update();
}

void NativeGlassPillView::built(const GlassTree& tree)
{
    ++builds_;
    drawnTree_ = tree;
    for (auto it = fields_.begin(); it != fields_.end();)
        it = it->first < tree.elements.size() && tree.elements[it->first].contour ? std::next(it) : fields_.erase(it);
    ++fieldsRevision_;
    update();
    Q_EMIT drawn();
}

void NativeGlassPillView::resized(const GlassTree& tree)
{
    drawnTree_ = tree;
    update();
}

void NativeGlassPillView::elementConfigured(const GlassTree& tree, std::size_t)
{
    drawnTree_ = tree;
    update();
}

void NativeGlassPillView::bakeContour(std::size_t index, const SDFBakeRequest& request)
{
    Scheduler* scheduler = GlassEnvironment::instance().fieldScheduler();
    if (!scheduler) {
        sendBake(index, request);
        return;
    }
    const double now = scheduler->now();
    const auto last = lastBake_.find(index);
    const bool moving = last != lastBake_.end() && now - last->second < glass_tree::kFieldSettleSeconds;
    lastBake_[index] = now;
    if (!moving) {
        owed_.erase(index);
        sendBake(index, request);
        return;
    }
    SDFBakeRequest sparse = request;
    sparse.scale = glass_tree::movingFieldScale(request.size, request.zeroValueDistance);
    owed_[index] = request;
    sendBake(index, sparse);
    scheduler->cancel(settleHandle_);
    settleHandle_ = scheduler->after(glass_tree::kFieldSettleSeconds, this, [this] { settleFields(); });
}

void NativeGlassPillView::settleFields()
{
    settleHandle_ = 0;
    auto owed = std::move(owed_);
    owed_.clear();
    for (const auto& [index, request] : owed) {
        lastBake_.erase(index);
        sendBake(index, request);
    }
}

void NativeGlassPillView::sendBake(std::size_t index, const SDFBakeRequest& request)
{
    SDFFieldSource* source = GlassEnvironment::instance().fieldSource();
    if (!source)
        return;
    QPointer<NativeGlassPillView> self(this);
    source->bake(elementKey(index), request, [self, index](const SDFField& field) {
        if (!self)
            return;
        self->fields_[index] = std::make_shared<const SDFField>(field);
        ++self->fieldsRevision_;
        self->update();
    });
}

void NativeGlassPillView::filterChanged(const GlassTree& tree)
{
    drawnTree_ = tree;
    update();
}

void NativeGlassPillView::smoothnessChanged(const GlassTree& tree)
{
    drawnTree_ = tree;
    update();
}

void NativeGlassPillView::lensChanged(double strength)
{
    lensStrength_ = strength;
    update();
}

void NativeGlassPillView::releaseResources()
{
    QQuickItem::releaseResources();
}

QSGNode* NativeGlassPillView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    auto* node = static_cast<NativeGlassNode*>(old);
    QQuickWindow* win = window();
    if (!drawnTree_ || !win || !backdrop_) {
        delete node;
        return nullptr;
    }
    QSGTexture* backdrop = backdrop_->texture();
    if (!backdrop) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new NativeGlassNode(win);
    const GlassTree& tree = *drawnTree_;
    if (node->fieldsRevision != fieldsRevision_) {
        node->places = node->uploadFields(win, fields_, tree.elements.size());
        node->fieldsRevision = fieldsRevision_;
    }
    glass_uniforms::Frame frame;
    frame.devicePixelRatio = win->effectiveDevicePixelRatio();
    frame.pointsPerPixel = 1 / std::max(0.1, frame.devicePixelRatio);
    // Only Vulkan's clip space has y down.
    frame.ndcYUp = !win->rendererInterface() || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Vulkan;
    frame.lensStrength = lensStrength_;
    frame.atlas = node->places;
    NativeGlassMaterial& m = node->material();
    m.block = glass_uniforms::pack(tree, frame);
    m.backdrop = backdrop;
    m.fields = node->fieldTexture() ? node->fieldTexture() : node->placeholder();
    // The quad reaches as far as the shadow and the fields' margins.
    const double reach = tree.margin + std::abs(double(m.block.shadow0[0])) + std::abs(double(m.block.shadow0[1]));
    node->setQuad(QRectF(-reach, -reach, width() + 2 * reach, height() + 2 * reach));
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

} // namespace tarvik
