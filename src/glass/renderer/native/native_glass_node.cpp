#include "glass/renderer/native/native_glass_node.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSGDynamicTexture>
#include <QSGGeometry>
#include <QSGTexture>
#include <QSGTextureProvider>

namespace tarvik {

NativeGlassNode::NativeGlassNode()
{
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(geometry);
    setMaterial(new NativeGlassMaterial);
    setFlags(OwnsGeometry | OwnsMaterial | UsePreprocess);
}

void NativeGlassNode::preprocess()
{
    if (provider)
        if (auto* live = qobject_cast<QSGDynamicTexture*>(provider->texture()))
            live->updateTexture();
}

NativeGlassNode::~NativeGlassNode()
{
    for (FieldSlot& s : fieldSlots)
        delete s.texture;
    delete placeholder;
    delete beneath;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context)
        for (FieldSlot& s : fieldSlots)
            if (s.id)
                context->functions()->glDeleteTextures(1, &s.id);
}

void NativeGlassNode::setCover(const QRegion& cover)
{
    if (cover == cover_)
        return;
    cover_ = cover;
    QSGGeometry* g = geometry();
    g->allocate(int(cover.rectCount()) * 6);
    auto* v = g->vertexDataAsTexturedPoint2D();
    for (const QRect& r : cover) {
        // Texture coordinates carry the item's own points to the shader.
        const float x0 = float(r.left()), y0 = float(r.top());
        const float x1 = float(r.left() + r.width()), y1 = float(r.top() + r.height());
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners)
            (v++)->set(c[0], c[1], c[0], c[1]);
    }
    markDirty(DirtyGeometry);
}

} // namespace tarvik
