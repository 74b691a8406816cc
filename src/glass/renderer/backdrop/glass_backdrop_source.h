#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

class QQuickWindow;
class QSGTexture;

namespace tarvik {

class WallpaperSource;

// What the glass of one window refracts: the wallpaper at the window's place on the
// desktop, cropped on a worker whenever the wallpaper or the window's place changes,
// and handed to the scene graph as one mipmapped texture. Nothing runs in between.
class GlassBackdropSource : public QObject {
    Q_OBJECT
public:
    // The window's source, made on first use; lives as long as the window.
    static GlassBackdropSource* of(QQuickWindow* window);

    ~GlassBackdropSource() override;

    // Moves on with every new picture.
    quint64 revision() const { return revision_; }
    const QImage& picture() const { return picture_; }
    // Render thread, scene graph sync (GUI thread blocked): the texture of the current
    // picture, remade only when the picture changed.
    QSGTexture* texture();

    // A neutral picture for when there is no wallpaper.
    static QImage neutralPicture();

Q_SIGNALS:
    void changed();

private:
    explicit GlassBackdropSource(QQuickWindow* window);
    void recrop();
    void releaseTexture();

    QPointer<QQuickWindow> window_;
    QImage picture_;
    quint64 revision_ = 0;
    quint64 request_ = 0;
    QRect lastPlace_;
    quint64 lastWallpaper_ = ~quint64(0);
    QSGTexture* texture_ = nullptr;
    quint64 textureRevision_ = 0;
};

} // namespace tarvik
