#pragma once

#include "glass/renderer/native/native_glass_material.h"

#include <QPointer>
#include <QRegion>
#include <QSGGeometryNode>
#include <QSize>
#include <QtGui/qopengl.h>

#include <array>

class QSGTexture;
class QSGTextureProvider;

namespace tarvik {

// One contour field's texture as the node holds it.
struct FieldSlot {
    GLuint id = 0;
    QSGTexture* texture = nullptr;
    quint64 revision = 0;
    QSize size;
};

// The native glass's one scene-graph node: its quads, its material, the textures it samples.
class NativeGlassNode : public QSGGeometryNode {
public:
    NativeGlassNode();
    ~NativeGlassNode() override;

    // The capture is sampled by no one else: it is rendered here, before the frame, when
    // what it shows changed (Qt leaves it unrendered otherwise).
    void preprocess() override;

    // Quads over `cover` only, apart from each other: a frame shades only where glass is,
    // and no point twice.
    void setCover(const QRegion& cover);

    NativeGlassMaterial* glass() { return static_cast<NativeGlassMaterial*>(material()); }

    std::array<FieldSlot, NativeGlassMaterial::kFieldSlots> fieldSlots;
    QSGTexture* placeholder = nullptr;
    QSGTexture* beneath = nullptr;
    QPointer<QSGTextureProvider> provider;

private:
    QRegion cover_;
};

} // namespace tarvik
