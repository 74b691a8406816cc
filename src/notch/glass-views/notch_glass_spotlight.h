#pragma once

#include "glass/renderer/liquid_basic_settings.h"
#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/outline/glass_decorations.h"

#include <QMatrix4x4>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvik {

class NotchSurface;
class FlickerVeil;
class Scheduler;

// The surface's one inset mask on the scene graph: what the spotlight keeps its light inside
// and the wallpaper video is cut to.
class GlassOutlineMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
public:
    explicit GlassOutlineMask(QQuickItem *parent = nullptr);

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void surfaceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct PaintKey {
        InsetGlassBubbleShape shape;
        QSizeF size;
        friend bool operator==(const PaintKey &, const PaintKey &) = default;
    };
    std::optional<PaintKey> paintedKey() const;
    void follow();

    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    // What the mask was last painted from: none before its first paint.
    std::optional<PaintKey> painted_;
};

// What the spotlight's shader is given at the surface's pose, and the flicker veil over it:
// the veil runs, with its renewal, only while the light is live and shown.
class GlassSpotlightState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QSizeF canvas READ canvas NOTIFY argumentsChanged)
    Q_PROPERTY(double strength READ strength NOTIFY argumentsChanged)
    Q_PROPERTY(double glow READ glow NOTIFY argumentsChanged)
    Q_PROPERTY(double spotSize READ spotSize NOTIFY argumentsChanged)
    Q_PROPERTY(double fade READ fade NOTIFY argumentsChanged)
    Q_PROPERTY(double haze READ haze NOTIFY argumentsChanged)
    Q_PROPERTY(bool flickering READ flickering NOTIFY flickeringChanged)
    Q_PROPERTY(double veil READ veil NOTIFY veilChanged)
    // The light's frame, and the way back from where the pull has carried a point of it.
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QMatrix4x4 unwarp READ unwarp NOTIFY unwarpChanged)
public:
    explicit GlassSpotlightState(QObject *parent = nullptr);
    // For tests: the veil's renewals and clock on `scheduler`.
    GlassSpotlightState(Scheduler *scheduler, QObject *parent);
    ~GlassSpotlightState() override;

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    bool shown() const { return shown_; }
    void setShown(bool shown);

    QSizeF canvas() const { return canvas_; }
    double strength() const { return strength_; }
    double glow() const { return glow_; }
    double spotSize() const { return spotSize_; }
    double fade() const { return fade_; }
    double haze() const { return haze_; }
    bool flickering() const;
    double veil() const { return veil_; }
    QSizeF size() const { return size_; }
    void setSize(QSizeF size);
    QMatrix4x4 unwarp() const { return unwarp_; }

    // Moves the veil to the track's value now; nothing while the veil is idle.
    Q_INVOKABLE void tick();

Q_SIGNALS:
    void surfaceChanged();
    void shownChanged();
    void argumentsChanged();
    void flickeringChanged();
    void veilChanged();
    void sizeChanged();
    void unwarpChanged();

private:
    void follow();
    void setVeil(double veil);

    std::unique_ptr<Scheduler> ownScheduler_;
    Scheduler *scheduler_;
    FlickerVeil *flicker_;
    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    bool shown_ = false;
    QSizeF canvas_{384, 192};
    double strength_ = 0.0;
    double glow_ = 1.0;
    double spotSize_ = 0.001;
    double fade_ = 0.01;
    double haze_ = 0.001;
    double veil_ = 0.0;
    QSizeF size_;
    QMatrix4x4 unwarp_;
};

} // namespace tarvik
