#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>

#include <memory>

class QQuickItem;
class QQuickWindow;
class QSGTexture;

namespace tarvik {

// What the glass of one window refracts: the wallpaper as that window's screen shows
// it, as one mipmapped texture shared by every glass item of the window. Made again
// only when the wallpaper or the screen changes; glass never samples itself.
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
};

} // namespace tarvik
