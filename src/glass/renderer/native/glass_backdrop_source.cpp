#include "glass/renderer/native/glass_backdrop_source.h"

#include "glass/renderer/backdrop/glass_environment.h"

#include <QLinearGradient>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGTexture>
#include <QScreen>

namespace tarvik {

namespace {
// Without a wallpaper the glass refracts a quiet gradient, the same on every run.
QImage neutralPicture()
{
    QImage image(64, 64, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(96, 104, 120));
    g.setColorAt(1, QColor(40, 44, 52));
    p.fillRect(image.rect(), g);
    return image;
}
} // namespace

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
    connect(&GlassEnvironment::instance(), &GlassEnvironment::wallpaperChanged, this, &GlassBackdropSource::refresh);
    connect(window, &QWindow::screenChanged, this, &GlassBackdropSource::refresh);
    refresh();
}

void GlassBackdropSource::refresh()
{
    QScreen* screen = window_->screen();
    screen_ = screen ? screen->geometry() : QRect(0, 0, 1, 1);
    WallpaperSource* wallpaper = GlassEnvironment::instance().wallpaper();
    QImage picture;
    if (wallpaper && screen)
        picture = wallpaper->pictureFor(screen_, screen->devicePixelRatio());
    picture_ = picture.isNull() ? neutralPicture() : picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    ++revision_;
    Q_EMIT changed();
}

QQuickItem* GlassBackdropSource::capture(const QQuickItem& user)
{
    if (capture_)
        return capture_;
    QQmlEngine* engine = qmlEngine(&user);
    QQuickItem* content = window_->contentItem();
    // What the window draws: the top item that holds the glass. Captured from beside it, so
    // the capture never holds itself (a capture of the content item would re-render each
    // frame on its own).
    QQuickItem* top = const_cast<QQuickItem*>(&user);
    while (top->parentItem() && top->parentItem() != content)
        top = top->parentItem();
    if (!engine || top->parentItem() != content)
        return nullptr;
    QQmlComponent component(engine);
    // Half resolution: what lies beneath glass is seen refracted and toned, never sharp.
    component.setData("import QtQuick\nShaderEffectSource { live: true; hideSource: false; recursive: false; "
                      "mipmap: true; width: 0; height: 0; "
                      "textureSize: Qt.size(Math.max(1, sourceItem ? sourceItem.width / 2 : 1), "
                      "Math.max(1, sourceItem ? sourceItem.height / 2 : 1)) }",
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return nullptr;
    item->setProperty("sourceItem", QVariant::fromValue<QQuickItem*>(top));
    item->setParentItem(content);
    item->setParent(content);
    capture_ = item;
    captureRoot_ = top;
    return capture_;
}

QPointF GlassBackdropSource::originOf(const QQuickItem& item) const
{
    return item.mapToGlobal(QPointF(0, 0)) - QPointF(screen_.topLeft());
}

QSizeF GlassBackdropSource::pictureSize() const { return QSizeF(screen_.size()); }

std::shared_ptr<QSGTexture> GlassBackdropSource::texture()
{
    if (textureRevision_ != revision_ || !texture_) {
        // Nodes may hold the old texture until their next sync; it goes when the last one lets go,
        // on the thread that made it.
        texture_.reset(window_->createTextureFromImage(picture_, QQuickWindow::TextureHasMipmaps),
                       [](QSGTexture* t) { t->deleteLater(); });
        if (texture_) {
            texture_->setFiltering(QSGTexture::Linear);
            texture_->setMipmapFiltering(QSGTexture::Linear);
            texture_->setHorizontalWrapMode(QSGTexture::ClampToEdge);
            texture_->setVerticalWrapMode(QSGTexture::ClampToEdge);
        }
        textureRevision_ = revision_;
    }
    return texture_;
}

} // namespace tarvik
