#pragma once

#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/native_glass_material.h"

#include <QPointer>
#include <QSGGeometryNode>
#include <QSize>
#include <QtGui/qopengl.h>

#include <array>

class QQuickItem;
class QQuickWindow;
class QSGTexture;
class QSGTextureProvider;

namespace tarvik {

class GlassBackdropSource;

// One contour field's texture as the node holds it.
struct FieldSlot {
    GLuint id = 0;
    QSGTexture* texture = nullptr;
    quint64 revision = 0;
    QSize size;
};

// The native glass's scene-graph node: its rim's quads and material, the textures it
// samples, and two children for its cores and its shadow, each with a copy of the material.
class NativeGlassNode : public QSGGeometryNode {
public:
    NativeGlassNode();
    ~NativeGlassNode() override;

    // The capture is sampled by no one else: it is rendered here, before the frame, when
    // what it shows changed (Qt leaves it unrendered otherwise).
    void preprocess() override;

    // Quads over `cover` only, apart from each other: a frame shades only where glass is,
    // and no point twice.
    void setCover(const GlassCover& cover);
    const GlassCover& cover() const { return cover_; }

    NativeGlassMaterial* glass() { return static_cast<NativeGlassMaterial*>(material()); }
    // What the glass of `user` samples from its window (render thread, during sync): the
    // backdrop, the window's capture with the sizes that tell its passes apart, and the
    // texels drawn where there is neither.
    void takeWindowTextures(QQuickWindow& window, GlassBackdropSource& source, const QQuickItem& user);
    // After those: glass in a layer that tells what it lies over refracts that item's capture
    // instead; glass a layer lies on draws into the whole capture refracting the bare one.
    void takeLayerTextures(GlassBackdropSource& source, const QQuickItem& user);
    // After the rim's material changed: the cores and the shadow draw with the same state.
    void shareMaterial();

    std::array<FieldSlot, NativeGlassMaterial::kFieldSlots> fieldSlots;
    QSGTexture* placeholder = nullptr;
    QSGTexture* beneath = nullptr;
    QPointer<QSGTextureProvider> provider;
    // For the glass a layer lies on: the bare capture it refracts for the layer's glass.
    QPointer<QSGTextureProvider> bareProvider;

private:
    GlassCover cover_;
    QSGGeometryNode* core_;
    QSGGeometryNode* shadow_;
    std::array<QSGMaterialType*, 3> types_{};
};

} // namespace tarvik
