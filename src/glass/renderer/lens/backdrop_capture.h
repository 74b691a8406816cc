#pragma once

#include "glass/renderer/lens/liquid_glass_uniforms.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

class QQuickItem;
class QSGTextureProvider;

namespace tarvik {

// A live capture of what lies beneath a host item (a lens or a blur) and the item that
// draws over it. The capture is a ShaderEffectSource of the capture root: the `source`
// given, else the host's capture root. It re-renders only when what it shows changes and
// starts clear each time, so moving content leaves no trail. The drawing never sits inside
// its own capture: when the host lies within the capture root, the drawing moves to an
// overlay just above the root and follows the host's place.
class BackdropCapture : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Capture pixels per device pixel.
        double scaleCoefficient = 1;
        bool mipmap = false;
        // At or above 0: only the host's rectangle grown by this many points is captured;
        // below 0, the whole capture root.
        double margin = -1;
    };

    BackdropCapture(QQuickItem* host, QQuickItem* drawing, Options options);
    ~BackdropCapture() override;

    void setSource(QQuickItem* source);
    QQuickItem* source() const { return source_; }

    // Places the drawing and sets up the capture; run from the host's polish.
    void relayout();

    QQuickItem* captureRoot() const { return root_; }
    // The ShaderEffectSource; null until the host is in a window built from QML.
    QQuickItem* textureSource() const { return textureSource_; }
    bool inOverlay() const { return inOverlay_; }
    // The host's rectangle in units of the capture.
    LensPlacement placement() const { return placement_; }
    // Capture pixels per point.
    double pixelsPerPoint() const { return pixelsPerPoint_; }

    // On the render thread, during sync: the capture's texture provider, or null.
    static QSGTextureProvider* providerOf(QQuickItem* textureSource);

Q_SIGNALS:
    // Something the layout depends on moved or changed; the host should polish.
    void layoutNeeded();

private:
    void watch();
    bool ensureTextureSource();
    static QQuickItem* overlaySibling(QQuickItem* root);

    QQuickItem* host_;
    QPointer<QQuickItem> drawing_;
    Options options_;
    QPointer<QQuickItem> source_;
    QPointer<QQuickItem> root_;
    QPointer<QQuickItem> textureSource_;
    bool inOverlay_ = false;
    LensPlacement placement_;
    double pixelsPerPoint_ = 1;
    QList<QMetaObject::Connection> watches_;
};

} // namespace tarvik
