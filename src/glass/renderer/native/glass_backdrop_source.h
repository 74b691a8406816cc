#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;
class QSGTexture;

namespace tarvik {

// What the glass of one window refracts: what the window draws (a live, mipmapped
// capture of its content, re-rendered only when that changes, in which every glass item
// draws nothing, so glass never samples itself) over the wallpaper as the window's screen
// shows it (one mipmapped texture, made again only when the wallpaper or screen changes).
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

Q_SIGNALS:
    void changed();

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
    };
    // The window's top item that holds `item`; null when it is not in the window.
    QQuickItem* topOf(const QQuickItem& item) const;
    const Capture* captureOf(const QQuickItem& user) const;

    std::vector<Capture> captures_;
    bool warmedUp_ = false;
};

} // namespace tarvik
