#pragma once

#include "glass/renderer/lens/liquid_glass_uniforms.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class BackdropCapture;

// Draws the lens: one quad shaded by "liquidGlassEffect" over the capture.
class LiquidLensView : public QQuickItem {
    Q_OBJECT
public:
    explicit LiquidLensView(QQuickItem* parent = nullptr);

    void setUniforms(const LiquidGlass::ShaderUniforms& uniforms);
    const LiquidGlass::ShaderUniforms& uniforms() const { return uniforms_; }
    void setTextureSource(QQuickItem* source);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    LiquidGlass::ShaderUniforms uniforms_;
    QPointer<QQuickItem> textureSource_;
};

// A glass pill that refracts what lies beneath it: the pill is this item's rectangle with
// `cornerRadius`; `source` is what it captures (by default the first ancestor at least 1.5
// times its width, else the topmost item). It redraws only when its place or what it
// captures changes. Where the live lens is unavailable it shows the public glass capsule.
class LiquidLensPill : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    // True when the lens draws; false when the capsule stands in for it.
    Q_PROPERTY(bool live READ live CONSTANT)
public:
    explicit LiquidLensPill(QQuickItem* parent = nullptr);
    ~LiquidLensPill() override;

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);
    bool live() const { return live_; }

    // For tests and benchmarks: the drawing item and the capture.
    LiquidLensView* view() const { return view_; }
    BackdropCapture* capture() const { return capture_; }

Q_SIGNALS:
    void cornerRadiusChanged();
    void sourceChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;

private:
    qreal cornerRadius_ = 0;
    QPointer<QQuickItem> source_;
    const bool live_;
    QPointer<LiquidLensView> view_;
    BackdropCapture* capture_ = nullptr;
    QQuickItem* capsule_ = nullptr;
};

} // namespace tarvik
