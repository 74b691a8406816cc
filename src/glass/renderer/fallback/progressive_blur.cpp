/*
 * Blurs a captured backdrop along a one-dimensional ramp. Property, geometry and scene changes
 * only request a polish; the polish lays out the capture, remakes the mask if its key changed, and
 * hands texture source, mask and uniforms to a child view. The view holds these until the scene
 * graph syncs, when it turns the mask into a texture and fills the node's material. The shader
 * then copies the uniforms and binds capture and mask for drawing.
 */
#include "glass/renderer/fallback/progressive_blur.h"

#include "glass/renderer/lens/backdrop_capture.h"
#include "glass/renderer/lens/captured_texture_node.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>
#include <memory>

namespace tarvik {

namespace {

// The matrix takes bytes 0 to 63 and the opacity 64 to 67; the block that follows starts with a
// four-float vector, which std140 aligns to 16 bytes, so 68 rounds up to 80.
constexpr std::size_t kBlurUniformsOffset = 80;

class ProgressiveBlurMaterial : public QSGMaterial {
public:
    ProgressiveBlurMaterial() { setFlag(Blending); }
    QSGMaterialType* type() const override
    {
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // Zero tells the renderer that two materials may share a batch, so everything that alters the
    // drawing is compared. Each material owns its mask texture, so two views with masks of equal
    // content still differ here.
    int compare(const QSGMaterial* other) const override
    {
        auto* o = static_cast<const ProgressiveBlurMaterial*>(other);
        if (texture != o->texture)
            return texture < o->texture ? -1 : 1;
        if (mask.get() != o->mask.get())
            return mask.get() < o->mask.get() ? -1 : 1;
        // A bytewise compare works because the struct is twelve floats with its padding declared
        // as a member, leaving no unset gaps.
        return std::memcmp(&uniforms, &o->uniforms, sizeof uniforms);
    }

    ProgressiveBlurView::Uniforms uniforms;
    QSGTexture* texture = nullptr;
    std::unique_ptr<QSGTexture> mask;
};

class ProgressiveBlurShader : public QSGMaterialShader {
public:
    ProgressiveBlurShader()
    {
        setShaderFileName(VertexStage, QStringLiteral(":/tarvik/glass/lens/progressiveBlur.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/tarvik/glass/lens/progressiveBlur.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial*) override
    {
        QByteArray* buf = state.uniformData();
        char* data = buf->data();
        // Matrix and opacity are rewritten only when the renderer marks them dirty; the buffer
        // keeps their earlier values otherwise. The material's own block is copied each time,
        // since it can change without either.
        if (state.isMatrixDirty())
            std::memcpy(data, state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(data + 64, &opacity, 4);
        }
        auto* mat = static_cast<ProgressiveBlurMaterial*>(material);
        std::memcpy(data + kBlurUniformsOffset, &mat->uniforms, sizeof mat->uniforms);
        return true;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override
    {
        auto* mat = static_cast<ProgressiveBlurMaterial*>(material);
        // Binding 1 is the capture and binding 2 the mask; these numbers must match the fragment
        // shader's.
        QSGTexture* t = binding == 1 ? mat->texture : binding == 2 ? mat->mask.get() : nullptr;
        if (!t)
            return;
        if (binding == 1) {
            t->setFiltering(QSGTexture::Linear);
            t->setMipmapFiltering(QSGTexture::Linear);
        } else {
            // A mask texel is one number split over two channels, so it is read as stored, without
            // blending neighbours.
            t->setFiltering(QSGTexture::Nearest);
        }
        t->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        t->setVerticalWrapMode(QSGTexture::ClampToEdge);
        // Queues any pending upload of the texture into this frame's resource updates, before the
        // draw that samples it.
        t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = t;
    }
};

QSGMaterialShader* ProgressiveBlurMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new ProgressiveBlurShader;
}

// The mask's samples as one row of texels, 16 bits split over red and green: Qt uploads
// images as 8 bits a channel.
QImage blurMaskTexels(const RampMask& mask)
{
    // An empty mask still gives one transparent texel, as an image of zero width would be null.
    QImage image(int(std::max<std::size_t>(mask.samples.size(), 1)), 1, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    auto* row = image.scanLine(0);
    for (std::size_t i = 0; i < mask.samples.size(); ++i) {
        // A sample of 0x1234 becomes red 0x12 and green 0x34, which the reader joins as red * 256
        // + green. Alpha is full so that premultiplying leaves both bytes unchanged.
        row[i * 4] = uchar(mask.samples[i] >> 8);
        row[i * 4 + 1] = uchar(mask.samples[i] & 0xff);
        row[i * 4 + 3] = 255;
    }
    return image;
}

const std::pair<ProgressiveBlurEdge, const char*> kBlurEdgeNames[] = {{ProgressiveBlurEdge::top, "top"},
                                                                      {ProgressiveBlurEdge::bottom, "bottom"},
                                                                      {ProgressiveBlurEdge::leading, "leading"},
                                                                      {ProgressiveBlurEdge::trailing, "trailing"}};

} // namespace

ProgressiveBlurView::ProgressiveBlurView(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ProgressiveBlurView::setUniforms(const Uniforms& u)
{
    if (u == uniforms_)
        return;
    uniforms_ = u;
    update();
}

// Only stores the mask: its texture has to be made on the render thread, which happens at the next
// sync. A second mask set before then replaces the first.
void ProgressiveBlurView::setMask(const RampMask& mask)
{
    pendingMask_ = mask;
    update();
}

void ProgressiveBlurView::setTextureSource(QQuickItem* source)
{
    if (textureSource_ == source)
        return;
    textureSource_ = source;
    update();
}

// Runs on the render thread while the GUI thread is blocked, which is why it can read and reset
// the item's members directly. The node owns its material and the material its mask, so deleting
// the node frees both.
QSGNode* ProgressiveBlurView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (width() <= 0 || height() <= 0 || !window()) {
        delete old;
        pendingMask_.reset();
        return nullptr;
    }
    auto* node = static_cast<CapturedTextureNode*>(old);
    if (!node) {
        node = new CapturedTextureNode;
        node->setMaterial(new ProgressiveBlurMaterial);
    }
    auto* material = static_cast<ProgressiveBlurMaterial*>(node->material());
    if (pendingMask_) {
        // Replacing the mask deletes the earlier texture, here on the render thread where that is
        // allowed. A sync without a new mask keeps the one already in the material.
        material->mask.reset(window()->createTextureFromImage(blurMaskTexels(*pendingMask_)));
        pendingMask_.reset();
    }
    if (!material->mask) {
        // A node made again (the view went away and came back) needs a mask before it draws.
        delete node;
        return nullptr;
    }
    node->setRect(QRectF(0, 0, width(), height()));
    node->setProvider(BackdropCapture::providerOf(textureSource_));
    material->uniforms = uniforms_;
    // The material only borrows this pointer, so it is fetched again at each sync, after the
    // provider is set.
    material->texture = node->texture(window());
    // The material was changed in place, which the renderer can't notice unless the node is
    // marked.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

ProgressiveBlurItem::ProgressiveBlurItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without the lens graphics, view and capture stay null; the properties still store values and
    // signal, while the polish returns early.
    if (!live_lens::available())
        return;
    view_ = new ProgressiveBlurView(this);
    capture_ = new BackdropCapture(this, view_, {1.0, true, 0});
    connect(capture_, &BackdropCapture::layoutNeeded, this, [this] { polish(); });
}

ProgressiveBlurItem::~ProgressiveBlurItem()
{
    // Deletes the view while this item's members still exist. The guarded pointer is null if the
    // view has already gone, and deleting null does nothing.
    delete view_.data();
}

// Setters compare first, so writing the same value neither signals nor lays out. Polishing is
// deferred to just before the next frame, so several writes in a row cost one layout.
void ProgressiveBlurItem::setMaxRadius(qreal r)
{
    if (maxRadius_ == r)
        return;
    maxRadius_ = r;
    polish();
    Q_EMIT maxRadiusChanged();
}

QString ProgressiveBlurItem::edgeName() const
{
    for (const auto& [edge, name] : kBlurEdgeNames)
        if (edge == edge_)
            return QString::fromLatin1(name);
    return {};
}

// Names match exactly, including case. An unknown name leaves the edge as it was and logs a
// warning; the current name changes nothing.
void ProgressiveBlurItem::setEdgeName(const QString& name)
{
    for (const auto& [edge, text] : kBlurEdgeNames) {
        if (name == QLatin1String(text)) {
            if (edge_ != edge) {
                edge_ = edge;
                polish();
                Q_EMIT edgeChanged();
            }
            return;
        }
    }
    qWarning("ProgressiveBlurItem: unknown edge %s", qPrintable(name));
}

void ProgressiveBlurItem::setRampLength(qreal r)
{
    if (rampLength_ == r)
        return;
    rampLength_ = r;
    polish();
    Q_EMIT rampLengthChanged();
}

void ProgressiveBlurItem::setCurveExponent(qreal e)
{
    if (curveExponent_ == e)
        return;
    curveExponent_ = e;
    polish();
    Q_EMIT curveExponentChanged();
}

void ProgressiveBlurItem::setSource(QQuickItem* source)
{
    if (source_ == source)
        return;
    source_ = source;
    if (capture_)
        capture_->setSource(source);
    Q_EMIT sourceChanged();
}

void ProgressiveBlurItem::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void ProgressiveBlurItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    polish();
}

void ProgressiveBlurItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // A new window, pixel ratio or parent can alter the capture's layout without changing this
    // item's own geometry.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged || change == ItemParentHasChanged)
        polish();
}

void ProgressiveBlurItem::updatePolish()
{
    if (!capture_ || !view_)
        return;
    // Comes first, because the texture source, placement and pixel density read below are taken
    // from the capture after its layout.
    capture_->relayout();
    view_->setTextureSource(capture_->textureSource());
    const RampMaskKey key = RampMaskKey::of(width(), height(), rampLength_, curveExponent_, edge_);
    // The maximum radius isn't part of the key, so animating it updates only a uniform, whereas a
    // new edge, ramp length or exponent can call for a new mask.
    if (!lastMaskKey_ || !(*lastMaskKey_ == key)) {
        const RampMask mask = makeRampMask(width(), height(), edge_, rampLength_, curveExponent_);
        // Kept for later passes that make no mask. Mask and length are handed over in the same
        // polish, so the next sync applies them together.
        maskLength_ = int(mask.samples.size());
        view_->setMask(mask);
        lastMaskKey_ = key;
        ++masksMade_;
    }
    const LensPlacement place = capture_->placement();
    const bool rows = edge_ == ProgressiveBlurEdge::top || edge_ == ProgressiveBlurEdge::bottom;
    ProgressiveBlurView::Uniforms u;
    u.placement[0] = place.origin[0];
    u.placement[1] = place.origin[1];
    u.placement[2] = place.size[0];
    u.placement[3] = place.size[1];
    u.viewSize[0] = float(width());
    u.viewSize[1] = float(height());
    // A negative, infinite or NaN radius becomes 0: both -3 and NaN give 0, while 12 stays 12.
    u.maxRadius = std::isfinite(maxRadius_) && maxRadius_ > 0 ? float(maxRadius_) : 0.0f;
    u.pixelsPerPoint = float(capture_->pixelsPerPoint());
    // Top and bottom give 0, so the mask is read down the rows; leading and trailing give 1, along
    // the columns.
    u.axis = rows ? 0.0f : 1.0f;
    u.maskLength = float(maskLength_);
    view_->setUniforms(u);
}

} // namespace tarvik
