/*
 * Keeps, for one window, a picture of the wallpaper behind it and the texture made from that
 * picture. Window moves, resizes, screen changes and wallpaper changes lead to recrop(), which
 * crops on the global thread pool and posts the result back to this object's thread. There
 * picture_ and revision_ change together before changed() goes out. The render side calls
 * texture(), which uploads again when revision_ has moved past textureRevision_. request_ numbers
 * the crops so that a late result cannot replace a newer one.
 */
#include "glass/renderer/backdrop/glass_backdrop_source.h"

#include "glass/renderer/backdrop/glass_environment.h"
#include "platform/wallpaper_source.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGTexture>
#include <QScreen>
#include <QThreadPool>

namespace tarvik {

namespace {
class TextureRelease : public QRunnable {
public:
    explicit TextureRelease(QSGTexture* t)
        : texture_(t)
    {
    }
    void run() override { delete texture_; }

private:
    QSGTexture* texture_;
};
} // namespace

// Finds the source among the window's direct children. A new one is parented to the window, so the
// next call finds it and it is destroyed with the window. Call it on the window's thread, since a
// QObject and its parent must share one.
GlassBackdropSource* GlassBackdropSource::of(QQuickWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* existing = window->findChild<GlassBackdropSource*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new GlassBackdropSource(window);
}

GlassBackdropSource::GlassBackdropSource(QQuickWindow* window)
    : QObject(window)
    , window_(window)
{
    connect(window, &QWindow::xChanged, this, &GlassBackdropSource::recrop);
    connect(window, &QWindow::yChanged, this, &GlassBackdropSource::recrop);
    connect(window, &QWindow::widthChanged, this, &GlassBackdropSource::recrop);
    connect(window, &QWindow::heightChanged, this, &GlassBackdropSource::recrop);
    connect(window, &QWindow::screenChanged, this, &GlassBackdropSource::recrop);
    connect(&GlassEnvironment::instance(), &GlassEnvironment::wallpaperChanged, this, &GlassBackdropSource::recrop);
    // The direct connection runs this on the thread that emits the signal, while the graphics
    // context still exists; a queued call would come too late to free the texture. With texture_
    // null, texture() builds a new one afterwards.
    connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] {
        delete texture_;
        texture_ = nullptr;
    }, Qt::DirectConnection);
    recrop();
}

GlassBackdropSource::~GlassBackdropSource() { releaseTexture(); }

// The texture belongs to the scene graph, so its deletion is passed to the window as a render job
// instead of happening on the calling thread.
void GlassBackdropSource::releaseTexture()
{
    if (!texture_)
        return;
    if (window_)
        window_->scheduleRenderJob(new TextureRelease(texture_), QQuickWindow::NoStage);
    texture_ = nullptr;
}

QImage GlassBackdropSource::neutralPicture()
{
    QImage image(64, 64, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(96, 104, 120));
    g.setColorAt(1, QColor(56, 60, 72));
    painter.fillRect(image.rect(), g);
    return image;
}

void GlassBackdropSource::recrop()
{
    if (!window_)
        return;
    WallpaperSource* wallpaper = GlassEnvironment::instance().wallpaper();
    const QRect place = window_->geometry();
    const quint64 wallpaperRevision = wallpaper ? wallpaper->revision() : 0;
    // The null check keeps a repeated call from returning early before the first picture has
    // arrived.
    if (place == lastPlace_ && wallpaperRevision == lastWallpaper_ && !picture_.isNull())
        return;
    lastPlace_ = place;
    lastWallpaper_ = wallpaperRevision;
    // Counting up before the neutral branch also voids crops still running, so none of them can
    // overwrite the neutral picture.
    const quint64 request = ++request_;
    if (!wallpaper || wallpaper->kind() == WallpaperSource::Kind::none || place.isEmpty()) {
        picture_ = neutralPicture();
        ++revision_;
        Q_EMIT changed();
        return;
    }
    // Everything the worker needs is read here and captured by value; it never touches the
    // wallpaper object itself.
    const QImage full = wallpaper->picture();
    const auto kind = wallpaper->kind();
    const qreal dpr = window_->effectiveDevicePixelRatio();
    QScreen* screen = window_->screen();
    // The per-screen kind covers the screen; the window then takes its part of it.
    const QRect screenRect = screen ? screen->geometry() : place;
    QPointer<GlassBackdropSource> self(this);
    QThreadPool::globalInstance()->start([self, full, kind, place, screenRect, dpr, request] {
        QImage crop;
        if (kind == WallpaperSource::Kind::perScreen) {
            const QImage screenPicture = WallpaperSource::crop(full, kind, screenRect, dpr);
            // Logical window position, taken from the screen's corner and scaled to device pixels:
            // a window at x 2020 on a screen starting at 1920 with dpr 2 is cut from pixel 200.
            const QRect part((place.topLeft() - screenRect.topLeft()) * dpr, place.size() * dpr);
            crop = screenPicture.copy(part);
        } else {
            crop = WallpaperSource::crop(full, kind, place, dpr);
        }
        crop = crop.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        QMetaObject::invokeMethod(
            self.data(),
            [self, crop, request] {
                if (!self || request != self->request_)
                    return;
                self->picture_ = crop.isNull() ? neutralPicture() : crop;
                ++self->revision_;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

// Returns the cached texture while the picture is unchanged. If there is no picture or the upload
// fails, the previous texture, possibly null, stays in use. A new upload deletes the old texture,
// so callers must fetch the pointer again at each sync and not keep it.
QSGTexture* GlassBackdropSource::texture()
{
    if (!window_)
        return nullptr;
    if (texture_ && textureRevision_ == revision_)
        return texture_;
    if (picture_.isNull())
        return texture_;
    QSGTexture* made = window_->createTextureFromImage(picture_);
    if (!made)
        return texture_;
    made->setFiltering(QSGTexture::Linear);
    made->setMipmapFiltering(QSGTexture::Linear);
    made->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    made->setVerticalWrapMode(QSGTexture::ClampToEdge);
    delete texture_;
    texture_ = made;
    textureRevision_ = revision_;
    return texture_;
}

} // namespace tarvik
