/*
 * Holds one textured quad and finds the image it samples. The texture comes from a provider set
 * from outside, or is a transparent pixel made here while there is none. The scene graph calls
 * preprocess() before drawing, so the quad samples up-to-date content.
 */
#include "glass/renderer/lens/captured_texture_node.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGTexture>

namespace tarvik {

CapturedTextureNode::CapturedTextureNode()
{
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(geometry);
    // The node deletes its geometry and material itself; without UsePreprocess the scene graph
    // would not call preprocess().
    setFlags(OwnsGeometry | OwnsMaterial | UsePreprocess);
}

CapturedTextureNode::~CapturedTextureNode() = default;

void CapturedTextureNode::setRect(const QRectF& rect)
{
    QSGGeometry::updateTexturedRectGeometry(geometry(), rect, QRectF(0, 0, 1, 1));
    markDirty(DirtyGeometry);
}

QSGTexture* CapturedTextureNode::texture(QQuickWindow* window)
{
    if (provider_ && provider_->texture())
        return provider_->texture();
    // Made on first need, then kept for the node's life.
    if (!clear_ && window) {
        QImage texel(1, 1, QImage::Format_RGBA8888_Premultiplied);
        texel.fill(Qt::transparent);
        clear_.reset(window->createTextureFromImage(texel));
    }
    return clear_.get();
}

void CapturedTextureNode::preprocess()
{
    if (provider_)
        if (auto* live = qobject_cast<QSGDynamicTexture*>(provider_->texture()))
            live->updateTexture();
}

} // namespace tarvik
