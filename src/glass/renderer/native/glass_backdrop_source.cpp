/*
 * Supplies the glass of a window with what it refracts: a wallpaper picture as a texture, and live
 * captures of items in the scene. On the GUI thread, refresh() replaces the picture and raises a
 * revision, and capture() and beneathCapture() create captures on demand. During sync, while the
 * GUI thread is blocked, the render thread calls texture(), which rebuilds when the revision has
 * moved, and looks up existing captures through the const methods, which never create any. That
 * split is what lets both threads share these members without a lock.
 */
#include "glass/renderer/native/glass_backdrop_source.h"

#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/lens/capture_root.h"
#include "glass/renderer/native/glass_layer.h"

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
    // The source is a child of its window, so this search finds the one made earlier, and the
    // window deletes it at the end.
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
    // Fills the picture and screen rectangle at once, so neither is empty before the first change
    // arrives.
    refresh();
}

void GlassBackdropSource::refresh()
{
    QScreen* screen = window_->screen();
    // Without a screen a 1 by 1 rectangle keeps the picture size from being zero.
    screen_ = screen ? screen->geometry() : QRect(0, 0, 1, 1);
    WallpaperSource* wallpaper = GlassEnvironment::instance().wallpaper();
    QImage picture;
    if (wallpaper && screen)
        picture = wallpaper->pictureFor(screen_, screen->devicePixelRatio());
    picture_ = picture.isNull() ? neutralPicture() : picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Marks the texture as stale; it is only rebuilt when the render thread next asks for it.
    ++revision_;
    Q_EMIT changed();
}

// Climbs until the parent is the content item. The content item itself, or an item outside this
// window's tree, ends the climb elsewhere and gives null.
QQuickItem* GlassBackdropSource::topOf(const QQuickItem& item) const
{
    QQuickItem* content = window_->contentItem();
    QQuickItem* top = const_cast<QQuickItem*>(&item);
    while (top->parentItem() && top->parentItem() != content)
        top = top->parentItem();
    return top->parentItem() == content ? top : nullptr;
}

// The result points into captures_, so it must not be kept across a capture() call that adds or
// removes entries. An entry whose item has been destroyed counts as no capture.
const GlassBackdropSource::Capture* GlassBackdropSource::captureOf(const QQuickItem& user) const
{
    QQuickItem* top = topOf(user);
    for (const Capture& c : captures_)
        if (top && c.root == top && c.item)
            return &c;
    return nullptr;
}

QQuickItem* GlassBackdropSource::madeCapture(const QQuickItem& user) const
{
    const Capture* c = captureOf(user);
    return c ? c->item.data() : nullptr;
}

QQuickItem* GlassBackdropSource::captureRoot(const QQuickItem& user) const
{
    const Capture* c = captureOf(user);
    return c ? c->root.data() : nullptr;
}

QQuickItem* GlassBackdropSource::makeCapture(QQmlEngine* engine, QQuickItem* root, bool wider) const
{
    // A source 100 wide gives odd(100) = 2 * floor(50 / 2) + 1 = 51 texels, or 53 for the wider
    // kind.
    QQmlComponent component(engine);
    // Half resolution: what lies beneath glass is seen refracted and toned, never sharp.
    // Odd sides, never a power of two as the outline grows and shrinks: a software
    // rasteriser compiles the glass again for each such change of what it samples.
    component.setData(QByteArray("import QtQuick\nShaderEffectSource { live: true; hideSource: false; recursive: false; "
                                 "mipmap: true; width: 0; height: 0; "
                                 "function odd(v) { return 2 * Math.floor(Math.max(1, v / 2) / 2) + 1 } "
                                 "textureSize: Qt.size(odd(sourceItem ? sourceItem.width : 2) + ")
                          + (wider ? "2" : "0")
                          + ", odd(sourceItem ? sourceItem.height : 2)) }",
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item)
        return nullptr;
    QQuickItem* content = window_->contentItem();
    // Set after creation; until then the size binding falls back to 2, and afterwards it follows
    // the source's width and height.
    item->setProperty("sourceItem", QVariant::fromValue<QQuickItem*>(root));
    item->setParentItem(content);
    // The visual parent above puts the capture in the scene, while this QObject parent owns it and
    // deletes it with the content item.
    item->setParent(content);
    return item;
}

QQuickItem* GlassBackdropSource::capture(const QQuickItem& user)
{
    if (const Capture* c = captureOf(user))
        return c->item;
    // What the window draws: the top item that holds the glass. Captured from beside it, so
    // the capture never holds itself (a capture of the content item would re-render each
    // frame on its own).
    QQmlEngine* engine = qmlEngine(&user);
    QQuickItem* top = topOf(user);
    if (!engine || !top)
        return nullptr;
    // A top item gone leaves its capture showing nothing.
    std::erase_if(captures_, [](const Capture& c) {
        if (c.root && c.item)
            return false;
        if (c.item)
            c.item->deleteLater();
        return true;
    });
    QQuickItem* item = makeCapture(engine, top);
    if (!item)
        return nullptr;
    captures_.push_back({top, item, {}});
    return item;
}

const GlassBackdropSource::Capture* GlassBackdropSource::beneathOf(const QQuickItem& user) const
{
    // Matches on the item the layer names, not on where the user sits, so all the glass over one
    // item shares its pair of captures.
    QQuickItem* beneath = GlassLayerAttached::of(user).beneath;
    for (const Capture& c : beneath_)
        if (beneath && c.root == beneath && c.item && c.bare)
            return &c;
    return nullptr;
}

QQuickItem* GlassBackdropSource::beneathCapture(const QQuickItem& user)
{
    if (const Capture* c = beneathOf(user))
        return c->item;
    QQuickItem* beneath = GlassLayerAttached::of(user).beneath;
    QQmlEngine* engine = qmlEngine(&user);
    // The captures are placed in this window's scene, so an item of another window is turned away.
    if (!engine || !beneath || beneath->window() != window_)
        return nullptr;
    std::erase_if(beneath_, [](const Capture& c) {
        if (c.root && c.item && c.bare)
            return false;
        if (c.item)
            c.item->deleteLater();
        if (c.bare)
            c.bare->deleteLater();
        return true;
    });
    QQuickItem* item = makeCapture(engine, beneath);
    QQuickItem* bare = makeCapture(engine, beneath, true);
    // An entry is stored only with both captures; if either fails the other is deleted, and
    // deleting null does nothing.
    if (!item || !bare) {
        delete item;
        delete bare;
        return nullptr;
    }
    beneath_.push_back({beneath, item, bare});
    return item;
}

QQuickItem* GlassBackdropSource::madeBeneathCapture(const QQuickItem& user) const
{
    const Capture* c = beneathOf(user);
    return c ? c->item.data() : nullptr;
}

QQuickItem* GlassBackdropSource::beneathRoot(const QQuickItem& user) const
{
    const Capture* c = beneathOf(user);
    return c ? c->root.data() : nullptr;
}

// Looks the other way from beneathOf(): here the user is part of the item that a layer lies over,
// not glass in the layer. With nested items the entry made first wins.
GlassBackdropSource::Holding GlassBackdropSource::beneathHolding(const QQuickItem& user) const
{
    for (const Capture& c : beneath_)
        if (c.root && c.item && c.bare && itemIsWithin(&user, c.root))
            return {c.item, c.bare, c.root};
    return {};
}

QPointF GlassBackdropSource::originOf(const QQuickItem& item) const
{
    // Both points are global, so on a screen starting at x = 1920 an item at 2020 lies at 100.
    return item.mapToGlobal(QPointF(0, 0)) - QPointF(screen_.topLeft());
}

// The screen's size in points, not the image's in pixels: the 64 by 64 neutral picture also counts
// as covering the whole screen.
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
            // A window can hang over the screen's edge; clamping repeats the border texels there
            // instead of wrapping to the far side.
            texture_->setHorizontalWrapMode(QSGTexture::ClampToEdge);
            texture_->setVerticalWrapMode(QSGTexture::ClampToEdge);
        }
        textureRevision_ = revision_;
    }
    return texture_;
}

} // namespace tarvik
