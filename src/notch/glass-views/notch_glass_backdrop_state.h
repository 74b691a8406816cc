#pragma once

#include "notch/chrome/notch_glass_background.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class GlassSlabSource;
class NotchSurface;

// The rules of the notch's glass background for the space it fills, as the surface stands:
// whether the glass shows and how opaque, how much of the black bubble still covers it,
// where the backdrop lies and the slabs our glass merges.
class NotchGlassBackdropState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("notch/glass-views/notch_surface.h")
    Q_MOC_INCLUDE("glass/renderer/backdrop/glass_slab_source.h")
    Q_PROPERTY(tarvik::NotchSurface* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(QSizeF size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool forceDisableGlass READ forceDisableGlass WRITE setForceDisableGlass NOTIFY forceDisableGlassChanged)
    Q_PROPERTY(bool glassShown READ glassShown NOTIFY changed)
    Q_PROPERTY(double glassOpacity READ glassOpacity NOTIFY changed)
    Q_PROPERTY(double bubbleOpacity READ bubbleOpacity NOTIFY changed)
    Q_PROPERTY(QRectF backdropRect READ backdropRect NOTIFY changed)
    Q_PROPERTY(double padding READ padding NOTIFY changed)
    Q_PROPERTY(QSizeF content READ content NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(double shadowScale READ shadowScale NOTIFY changed)
    // The glass's full aspect: the main surface's parameters at zoom 1.
    Q_PROPERTY(QVariantMap aspect READ aspect NOTIFY changed)
    Q_PROPERTY(tarvik::GlassSlabSource* slabs READ slabs CONSTANT)
public:
    explicit NotchGlassBackdropState(QObject *parent = nullptr);

    NotchSurface *surface() const { return surface_; }
    void setSurface(NotchSurface *surface);
    QSizeF size() const { return size_; }
    void setSize(QSizeF size);
    bool forceDisableGlass() const { return forceDisableGlass_; }
    void setForceDisableGlass(bool on);

    const NotchGlassBackground &background() const { return bg_; }
    bool glassShown() const { return bg_.glassShown; }
    double glassOpacity() const { return bg_.glassOpacity; }
    double bubbleOpacity() const { return bg_.bubbleOpacity; }
    QRectF backdropRect() const { return bg_.backdropRect; }
    double padding() const { return bg_.padding; }
    QSizeF content() const { return bg_.content; }
    double cornerRadius() const { return bg_.cornerRadius; }
    double shadowScale() const { return bg_.shadowScale; }
    GlassSlabSource *slabs() const { return slabs_; }
    QVariantMap aspect() const;

Q_SIGNALS:
    void surfaceChanged();
    void sizeChanged();
    void forceDisableGlassChanged();
    void changed();

private:
    void recompute();

    QPointer<NotchSurface> surface_;
    QMetaObject::Connection link_;
    QSizeF size_;
    bool forceDisableGlass_ = false;
    NotchGlassBackground bg_;
    GlassSlabSource *slabs_;
    bool computed_ = false;
};

} // namespace tarvik
