/*
 * Draws the lens and keeps its inputs current. Changes to the pill's size, radius, scene or parent
 * ask for a polish; updatePolish then lays out the capture and passes its texture source and a
 * packed uniform block to the view. The view stores them and schedules a repaint only if they
 * differ. In updatePaintNode it copies them into the node's material, from which the shader fills
 * the uniform buffer and binds the texture. Without the live lens the pill holds only a capsule,
 * and the polish does nothing.
 */
#include "glass/renderer/lens/liquid_lens.h"

#include "glass/renderer/backdrop/glass_painted_items.h"
#include "glass/renderer/lens/backdrop_capture.h"
#include "glass/renderer/lens/captured_texture_node.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"

#include <QQuickWindow>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <cstring>

namespace tarvik {

namespace {

// Carries one lens's uniform block and texture from the view's node to the shader.
class LiquidLensMaterial : public QSGMaterial {
public:
    LiquidLensMaterial() { setFlag(Blending); }
    QSGMaterialType* type() const override
    {
        // The scene graph tells kinds of material apart by this address, so all lens materials
        // must return the same one.
        static QSGMaterialType type;
        return &type;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    // Orders by texture address, then by the block's bytes; 0 lets the renderer treat two
    // materials as the same. Comparing bytes works because the block spells out its padding as
    // zeroed fields.
    int compare(const QSGMaterial* other) const override
    {
        auto* o = static_cast<const LiquidLensMaterial*>(other);
        if (texture != o->texture)
            return texture < o->texture ? -1 : 1;
        return std::memcmp(&uniforms, &o->uniforms, sizeof uniforms);
    }

    LiquidGlass::ShaderUniforms uniforms;
    // Borrowed, never deleted here; updatePaintNode sets it afresh each time it fills the
    // material.
    QSGTexture* texture = nullptr;
};

class LiquidLensShader : public QSGMaterialShader {
public:
    LiquidLensShader()
    {
        const LiquidGlassRenderer& renderer = LiquidGlassRenderer::shared();
        setShaderFileName(VertexStage, renderer.vertexShader());
        setShaderFileName(FragmentStage, renderer.fragmentShader());
    }

    // The buffer keeps its bytes between calls, so only stale parts are written: the matrix at 0,
    // the opacity at 64 and the lens block at 80. The result tells the renderer whether to upload
    // the buffer again.
    bool updateUniformData(RenderState& state, QSGMaterial* material, QSGMaterial* old) override
    {
        QByteArray* buf = state.uniformData();
        Q_ASSERT(buf->size() >= int(kLensUniformBufferSize));
        char* data = buf->data();
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(data, m.constData(), 64);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(data + 64, &opacity, 4);
            changed = true;
        }
        auto* mat = static_cast<LiquidLensMaterial*>(material);
        auto* was = static_cast<LiquidLensMaterial*>(old);
        // The view edits its material in place, so the same pointer may carry new values;
        // comparing with the bytes in the buffer catches that.
        if (!was || was != mat
            || std::memcmp(data + kLensUniformsOffset, &mat->uniforms, sizeof mat->uniforms) != 0) {
            std::memcpy(data + kLensUniformsOffset, &mat->uniforms, sizeof mat->uniforms);
            changed = true;
        }
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* material,
                            QSGMaterial*) override
    {
        if (binding != 1)
            return;
        QSGTexture* t = static_cast<LiquidLensMaterial*>(material)->texture;
        if (t) {
            t->setFiltering(QSGTexture::Linear);
            t->setHorizontalWrapMode(QSGTexture::ClampToEdge);
            t->setVerticalWrapMode(QSGTexture::ClampToEdge);
            // Queues any pending upload, without which a texture freshly made from an image, such
            // as the clear texel, would have no content to sample.
            t->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        }
        *texture = t;
    }
};

QSGMaterialShader* LiquidLensMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new LiquidLensShader;
}

} // namespace

LiquidLensView::LiquidLensView(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
}

void LiquidLensView::setUniforms(const LiquidGlass::ShaderUniforms& uniforms)
{
    if (std::memcmp(&uniforms, &uniforms_, sizeof uniforms) == 0)
        return;
    uniforms_ = uniforms;
    update();
}

void LiquidLensView::setTextureSource(QQuickItem* source)
{
    if (textureSource_ == source)
        return;
    textureSource_ = source;
    update();
}

QSGNode* LiquidLensView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // An empty item has nothing to draw. The old node must be deleted here, since returning null
    // does not free it.
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<CapturedTextureNode*>(old);
    if (!node) {
        node = new CapturedTextureNode;
        // The node takes ownership through its OwnsMaterial flag.
        node->setMaterial(new LiquidLensMaterial);
    }
    node->setRect(QRectF(0, 0, width(), height()));
    // The provider has to be set before texture() is called below, which asks it first.
    node->setProvider(BackdropCapture::providerOf(textureSource_));
    auto* material = static_cast<LiquidLensMaterial*>(node->material());
    material->uniforms = uniforms_;
    material->texture = node->texture(window());
    // The scene graph cannot see that the material was changed in place, so it has to be told.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

// The choice is made once, for the item's whole life: either view_ and capture_ are set, or
// capsule_ is. The other methods test these pointers to tell which form they serve.
LiquidLensPill::LiquidLensPill(QQuickItem* parent)
    : QQuickItem(parent)
    , live_(live_lens::available())
{
    if (live_) {
        view_ = new LiquidLensView(this);
        capture_ = new BackdropCapture(this, view_,
                                       {LiquidGlass::standard().backgroundTextureScaleCoefficient, false, -1});
        connect(capture_, &BackdropCapture::layoutNeeded, this, [this] { polish(); });
    } else {
        capsule_ = new PublicGlassCapsule(this);
    }
}

// view_ is a QPointer, so if its other parent has already destroyed the view it reads null and the
// delete does nothing.
LiquidLensPill::~LiquidLensPill()
{
    // In an overlay the view belongs to another parent; it goes with the pill all the same.
    delete view_.data();
}

void LiquidLensPill::setCornerRadius(qreal radius)
{
    if (cornerRadius_ == radius)
        return;
    cornerRadius_ = radius;
    polish();
    Q_EMIT cornerRadiusChanged();
}

void LiquidLensPill::setSource(QQuickItem* source)
{
    if (source_ == source)
        return;
    source_ = source;
    if (capture_)
        capture_->setSource(source);
    Q_EMIT sourceChanged();
}

void LiquidLensPill::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void LiquidLensPill::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The capsule is sized here because updatePolish returns early when there is no capture.
    if (capsule_)
        capsule_->setSize(newGeometry.size());
    polish();
}

void LiquidLensPill::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // A new window or pixel ratio alters the scale in the uniforms, and a new parent may alter
    // which ancestor is captured.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged || change == ItemParentHasChanged)
        polish();
}

void LiquidLensPill::updatePolish()
{
    if (!capture_ || !view_)
        return;
    // The layout comes first, so that the texture source and placement read below belong to the
    // current geometry.
    capture_->relayout();
    view_->setTextureSource(capture_->textureSource());
    LensFrameInputs in;
    in.bounds = size();
    in.scale = window() ? window()->effectiveDevicePixelRatio() : 2.0;
    in.cornerRadius = cornerRadius_;
    const LensPlacement place = capture_->placement();
    in.lensOriginInCapture = place.origin;
    in.lensSizeInCapture = place.size;
    view_->setUniforms(packLensUniforms(LiquidGlass::standard(), in));
}

} // namespace tarvik
