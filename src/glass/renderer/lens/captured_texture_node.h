#pragma once

#include <QPointer>
#include <QSGGeometryNode>
#include <QSGTextureProvider>

#include <memory>

class QQuickWindow;
class QSGTexture;

namespace tarvik {

// A quad that samples a live capture. The capture is drawn by nobody else, so the node
// renders it before each frame (Qt leaves such a layer unrendered otherwise).
class CapturedTextureNode : public QSGGeometryNode {
public:
    CapturedTextureNode();
    ~CapturedTextureNode() override;

    void setRect(const QRectF& rect);
    void setProvider(QSGTextureProvider* provider) { provider_ = provider; }
    // The capture's texture, or a clear texel while there is none.
    QSGTexture* texture(QQuickWindow* window);

    void preprocess() override;

private:
    QPointer<QSGTextureProvider> provider_;
    std::unique_ptr<QSGTexture> clear_;
};

} // namespace tarvik
