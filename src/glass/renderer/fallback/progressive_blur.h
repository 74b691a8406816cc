#pragma once

#include "glass/renderer/fallback/progressive_blur_mask.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class BackdropCapture;

// Draws the blur: the capture, blurred by up to `maxRadius` points as the mask says.
class ProgressiveBlurView : public QQuickItem {
    Q_OBJECT
public:
    struct Uniforms {
        float placement[4] = {0, 0, 1, 1}; // the view in its capture: origin, size (capture units)
        float viewSize[2] = {0, 0};        // points
        float maxRadius = 0;               // points
        float pixelsPerPoint = 1;          // capture pixels per point
        float axis = 0;                    // 0: the mask runs down the rows; 1: along the columns
        float maskLength = 1;              // samples
        float padding[2] = {0, 0};
        bool operator==(const Uniforms&) const = default;
    };

    explicit ProgressiveBlurView(QQuickItem* parent = nullptr);

    void setUniforms(const Uniforms& u);
    void setMask(const RampMask& mask);
    void setTextureSource(QQuickItem* source);

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    Uniforms uniforms_;
    std::optional<RampMask> pendingMask_;
    QPointer<QQuickItem> textureSource_;
};

// Blurs what lies beneath it, strongest at `edge` ("top", "bottom", "leading" or
// "trailing") and fading to nothing over `rampLength` of its extent along a curve with
// `curveExponent`. `source` is what it blurs, found as a lens finds its capture when unset.
// Clicks pass through. Without the live lens's graphics it shows nothing.
class ProgressiveBlurItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal maxRadius READ maxRadius WRITE setMaxRadius NOTIFY maxRadiusChanged)
    Q_PROPERTY(QString edge READ edgeName WRITE setEdgeName NOTIFY edgeChanged)
    Q_PROPERTY(qreal rampLength READ rampLength WRITE setRampLength NOTIFY rampLengthChanged)
    Q_PROPERTY(qreal curveExponent READ curveExponent WRITE setCurveExponent NOTIFY curveExponentChanged)
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
public:
    explicit ProgressiveBlurItem(QQuickItem* parent = nullptr);
    ~ProgressiveBlurItem() override;

    qreal maxRadius() const { return maxRadius_; }
    void setMaxRadius(qreal r);
    ProgressiveBlurEdge edge() const { return edge_; }
    QString edgeName() const;
    void setEdgeName(const QString& name);
    qreal rampLength() const { return rampLength_; }
    void setRampLength(qreal r);
    qreal curveExponent() const { return curveExponent_; }
    void setCurveExponent(qreal e);
    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);

    // How many masks this item has made (a layout with the same key makes none).
    int masksMade() const { return masksMade_; }
    BackdropCapture* capture() const { return capture_; }

Q_SIGNALS:
    void maxRadiusChanged();
    void edgeChanged();
    void rampLengthChanged();
    void curveExponentChanged();
    void sourceChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;

private:
    qreal maxRadius_ = 12;
    ProgressiveBlurEdge edge_ = ProgressiveBlurEdge::top;
    qreal rampLength_ = 0.5;
    qreal curveExponent_ = 1.6;
    QPointer<QQuickItem> source_;
    QPointer<ProgressiveBlurView> view_;
    BackdropCapture* capture_ = nullptr;
    std::optional<RampMaskKey> lastMaskKey_;
    int masksMade_ = 0;
    int maskLength_ = 1;
};

} // namespace tarvik
