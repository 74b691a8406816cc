#pragma once

#include "notch/outline/glass_decorations.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

class NotchSurface;
struct NotchVignetteLayout;

// The still decorations over the glass bubble, cut to its inset outline by the surface's
// mask: the stain's rim shade and light pool, and the black copy of the notch that swells
// as the stain rises. Each paints from the surface's presented pose and lagging stain.
class GlassDecorationLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    // The layer's softening: the vignette works its own in its paint, the fake notch's is
    // for the view to blur it with.
    Q_PROPERTY(double blurRadius READ blurRadius NOTIFY blurRadiusChanged)
public:
    enum class Kind { Vignette, FakeNotch };
    Q_ENUM(Kind)

    explicit GlassDecorationLayer(QQuickItem *parent = nullptr);

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    double blurRadius() const { return blurRadius_; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void surfaceChanged();
    void kindChanged();
    void blurRadiusChanged();

private:
    struct PaintKey {
        GlassDecorationContext context;
        QSizeF size;
        friend bool operator==(const PaintKey &, const PaintKey &) = default;
    };

    GlassDecorationContext context() const;
    // What a paint now would draw from; none while it would draw nothing yet.
    std::optional<PaintKey> paintedKey() const;
    void follow();
    void paintVignette(QPainter &p, const GlassDecorationContext &ctx, const QPainterPath &outline);
    // The rim's shade and the pool, unsoftened.
    void paintStain(QPainter &p, const GlassDecorationContext &ctx, const NotchVignetteLayout &v,
                    const QPainterPath &outline) const;
    double pixelRatio() const;
    void paintFakeNotch(QPainter &p, const GlassDecorationContext &ctx);

    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    Kind kind_ = Kind::Vignette;
    double blurRadius_ = 0.0;
    // What the layer's picture was last painted from: none before its first paint.
    std::optional<PaintKey> painted_;
};

} // namespace tarvik
