/*
 * Holds the flying picture's state and paints its image; the setters ignore equal values, so
 * bindings hear only of real changes.
 */
#include "snapshot_picture.h"

#include <QPainter>

namespace tarvik {

void SnapshotPicture::setImage(const QImage& image)
{
    if (image == image_)
        return;
    image_ = image;
    Q_EMIT imageChanged();
}

void SnapshotPicture::setFrame(const SnapshotFrame& frame)
{
    if (frame.size == frame_.size && frame.anchor == frame_.anchor && frame.values == frame_.values)
        return;
    frame_ = frame;
    Q_EMIT frameChanged();
}

SnapshotImage::SnapshotImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SnapshotImage::setImage(const QImage& image)
{
    if (image == image_)
        return;
    image_ = image;
    update();
    Q_EMIT imageChanged();
}

void SnapshotImage::paint(QPainter* painter)
{
    // The image is stretched to the item's bounds, whatever its own size, so scaling is smoothed.
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), image_);
}

} // namespace tarvik
