/*
 * Keeps a texture of the content behind a host item and places the item that draws with it.
 * Signals from the host's and source's ancestor chains become layoutNeeded; the host answers by
 * calling relayout(), which picks the root, places the drawing, creates the texture source on
 * demand and then sets what it captures. The placement and pixel scale are stored for later
 * readers, so they are current only after a relayout() that reached its end.
 */
#include "glass/renderer/lens/backdrop_capture.h"

#include "glass/renderer/lens/capture_root.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGTextureProvider>

#include <cmath>

namespace tarvik {

BackdropCapture::BackdropCapture(QQuickItem* host, QQuickItem* drawing, Options options)
    : QObject(host)
    , host_(host)
    , drawing_(drawing)
    , options_(options)
{
    watch();
}

BackdropCapture::~BackdropCapture()
{
    // The item was created without a QObject parent, so it is released here; the QPointer is null
    // if it has already gone.
    delete textureSource_.data();
}

void BackdropCapture::setSource(QQuickItem* source)
{
    if (source_ == source)
        return;
    source_ = source;
    watch();
    Q_EMIT layoutNeeded();
}

// Any move, resize or re-parenting along the host's and the source's chains changes where
// the drawing goes and what the capture holds.
void BackdropCapture::watch()
{
    // Old connections go first; otherwise former ancestors would still trigger layouts and the
    // remaining ones would signal twice.
    for (const auto& c : watches_)
        disconnect(c);
    watches_.clear();
    auto follow = [this](QQuickItem* from) {
        for (QQuickItem* p = from; p; p = p->parentItem()) {
            for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                                &QQuickItem::heightChanged, &QQuickItem::visibleChanged, &QQuickItem::opacityChanged})
                watches_ << connect(p, signal, this, &BackdropCapture::layoutNeeded);
            // A new parent makes the rest of the chain out of date, so the watches are rebuilt
            // before the layout is requested.
            watches_ << connect(p, &QQuickItem::parentChanged, this, [this] {
                watch();
                Q_EMIT layoutNeeded();
            });
        }
    };
    follow(host_);
    if (source_)
        follow(source_);
}

// A Row, Column, Grid or layout places every child it holds: the drawing would take a place
// of its own there and push the root's siblings aside. It goes beside the nearest ancestor
// whose parent leaves its children where they are.
QQuickItem* BackdropCapture::overlaySibling(QQuickItem* root)
{
    // If the root sits in a Column inside a plain Item, the Column itself is returned, and the
    // drawing becomes its sibling.
    for (QQuickItem* item = root; item && item->parentItem(); item = item->parentItem())
        if (!arrangesChildren(item->parentItem()))
            return item;
    return nullptr;
}

bool BackdropCapture::ensureTextureSource()
{
    if (textureSource_)
        return true;
    // Without a QML engine the component cannot be built; the next relayout() tries again.
    QQmlEngine* engine = qmlEngine(host_);
    if (!engine)
        return false;
    QQmlComponent component(engine);
    component.setData("import QtQuick\nShaderEffectSource { live: true; hideSource: false; recursive: false; "
                      "format: ShaderEffectSource.RGBA16F; width: 0; height: 0 }",
                      QUrl());
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        delete component.create();
        return false;
    }
    item->setProperty("mipmap", options_.mipmap);
    textureSource_ = item;
    return true;
}

void BackdropCapture::relayout()
{
    if (!drawing_)
        return;
    QQuickItem* root = source_ ? source_.data() : findCaptureRoot(host_);
    // A root outside a window cannot be captured. The drawing is still placed below, but the
    // texture source is left without content.
    if (root && !root->window())
        root = nullptr;
    const bool rootChanged = root != root_;
    root_ = root;

    // Where the drawing goes: in the host, or above the capture root when the host is in it.
    QQuickItem* below = root && itemIsWithin(host_, root) ? overlaySibling(root) : nullptr;
    const bool overlay = below != nullptr;
    QQuickItem* parent = overlay ? below->parentItem() : host_;
    if (drawing_->parentItem() != parent)
        drawing_->setParentItem(parent);
    inOverlay_ = overlay;
    if (overlay) {
        // With equal z, sibling order decides what is on top, so stackAfter() puts the drawing
        // directly above the root.
        drawing_->setZ(below->z());
        drawing_->stackAfter(below);
        const QRectF place = host_->mapRectToItem(parent, host_->boundingRect());
        drawing_->setPosition(place.topLeft());
        drawing_->setSize(place.size());
        // In the overlay the drawing no longer inherits the opacity of the host's ancestors, so it
        // is multiplied here: a host at 0.5 in a group at 0.8 gives 0.4. The shared parent is left
        // out because it already applies to the drawing.
        double opacity = 1;
        for (QQuickItem* p = host_; p && p != parent; p = p->parentItem())
            opacity *= p->opacity();
        drawing_->setOpacity(opacity);
        drawing_->setVisible(host_->isVisible());
    } else {
        drawing_->setZ(0);
        drawing_->setPosition({0, 0});
        drawing_->setSize(host_->size());
        drawing_->setOpacity(1);
        drawing_->setVisible(true);
    }
    if (rootChanged)
        watch();

    if (!root || !ensureTextureSource()) {
        if (textureSource_)
            textureSource_->setProperty("sourceItem", QVariant::fromValue<QQuickItem*>(nullptr));
        return;
    }
    if (textureSource_->parentItem() != drawing_)
        textureSource_->setParentItem(drawing_);

    QRectF capture(0, 0, root->width(), root->height());
    // A 100 by 40 host at (20, 10) in the root with margin 8 captures the rectangle at (12, 2)
    // sized 116 by 56.
    if (options_.margin >= 0) {
        const double m = options_.margin;
        capture = host_->mapRectToItem(root, host_->boundingRect()).adjusted(-m, -m, m, m);
    }
    const double dpr = host_->window() ? host_->window()->effectiveDevicePixelRatio() : 1.0;
    pixelsPerPoint_ = dpr * options_.scaleCoefficient;
    placement_ = lensPlacementInCapture(host_->mapRectToItem(root, host_->boundingRect()), capture);
    textureSource_->setProperty("sourceItem", QVariant::fromValue<QQuickItem*>(root));
    textureSource_->setProperty("sourceRect", options_.margin >= 0 ? capture : QRectF());
    // A size that truncates to nothing keeps the capture there is.
    if (const auto px = lensCapturePixelSize(capture.size(), dpr, options_.scaleCoefficient))
        textureSource_->setProperty("textureSize", *px);
}

QSGTextureProvider* BackdropCapture::providerOf(QQuickItem* textureSource)
{
    // QQuickItem offers textureProvider() to all items, so the check comes first.
    return textureSource && textureSource->isTextureProvider() ? textureSource->textureProvider() : nullptr;
}

} // namespace tarvik
