#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;
class QSGTexture;

namespace tarvik {

// What the glass of one window refracts: what the window draws (a live, mipmapped
// capture of its content, re-rendered only when that changes, in which every glass item
// draws nothing, so glass never samples itself) over the wallpaper as the window's screen
// shows it (one mipmapped texture, made again only when the wallpaper or screen changes).
// Glass inside a layer that tells what it lies over (GlassLayer.beneath) refracts a live
// capture of that item instead, whole. The item's own glass refracts there a second capture
// of the item, bare, in which that glass draws nothing: the window's capture holds the layer,
// and the glass in the layer would see itself through the glass beneath it.
class GlassBackdropSource : public QObject {
    Q_OBJECT
public:
    // The window's source, made on first use (GUI thread).
    static GlassBackdropSource* of(QQuickWindow* window);

    // Where `item`'s top-left lies on the picture, and the picture's size, in points.
    QPointF originOf(const QQuickItem& item) const;
    QSizeF pictureSize() const;
    // Render thread, during sync: the texture for the current picture.
    std::shared_ptr<QSGTexture> texture();
    // The live capture (a ShaderEffectSource) of the window's top item that holds `user`,
    // made on first use with the engine of `user`; null without one. Each top item has its
    // own: glass in one never reads another's picture for what lies beneath it.
    QQuickItem* capture(const QQuickItem& user);
    // The capture made so far for `user` (render thread, during sync) and the item it shows.
    QQuickItem* madeCapture(const QQuickItem& user) const;
    QQuickItem* captureRoot(const QQuickItem& user) const;
    // Whether the window's glass pipelines have been made ahead of its glass (once per window).
    bool warmedUp() const { return warmedUp_; }
    void noteWarmedUp() { warmedUp_ = true; }

    // For `user` inside a layer that tells what it lies over: the live capture of that item,
    // made on first use (GUI thread); null for other glass.
    QQuickItem* beneathCapture(const QQuickItem& user);
    // Render thread, during sync: the capture of what the layer holding `user` lies over, as
    // made so far, and the item it shows; null for other glass.
    QQuickItem* madeBeneathCapture(const QQuickItem& user) const;
    QQuickItem* beneathRoot(const QQuickItem& user) const;
    // Render thread, during sync: the captures of what a layer lies over that holds `user`,
    // whole and bare, and that item; all null when none does.
    struct Holding {
        QQuickItem* whole = nullptr;
        QQuickItem* bare = nullptr;
        QQuickItem* root = nullptr;
    };
    Holding beneathHolding(const QQuickItem& user) const;

Q_SIGNALS:
    void changed();
    // A layer now tells another item it lies over: its glass lays itself out again.
    void layersChanged();

private:
    explicit GlassBackdropSource(QQuickWindow* window);
    void refresh();

    QQuickWindow* window_;
    QRect screen_;
    QImage picture_;
    quint64 revision_ = 1;
    quint64 textureRevision_ = 0;
    std::shared_ptr<QSGTexture> texture_;
    struct Capture {
        QPointer<QQuickItem> root;
        QPointer<QQuickItem> item;
        QPointer<QQuickItem> bare; // of what a layer lies over, without its glass
    };
    // The window's top item that holds `item`; null when it is not in the window.
    QQuickItem* topOf(const QQuickItem& item) const;
    const Capture* captureOf(const QQuickItem& user) const;
    const Capture* beneathOf(const QQuickItem& user) const;
    // A live, half-resolution, mipmapped capture of `root` beside the window's top items;
    // `wider` by a texel, so that its passes are told apart from another capture's of `root`.
    QQuickItem* makeCapture(QQmlEngine* engine, QQuickItem* root, bool wider = false) const;

    std::vector<Capture> captures_;
    // One per item a layer lies over, for every layer over it.
    std::vector<Capture> beneath_;
    bool warmedUp_ = false;
};

} // namespace tarvik
