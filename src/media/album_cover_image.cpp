/*
 * Paints a picture over its item, cropped around its centre and clipped to rounded corners. Each
 * setter ignores an unchanged value, else stores it, schedules a repaint with update() and
 * signals; paint() reads the stored values later.
 */
#include "media/album_cover_image.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvik {

AlbumCoverImage::AlbumCoverImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AlbumCoverImage::setImage(const QImage& image)
{
    // Equal pixels carry the same key: a report of the same cover redraws nothing.
    if (image.cacheKey() == image_.cacheKey())
        return;
    image_ = image;
    update();
    Q_EMIT imageChanged();
}

void AlbumCoverImage::setCornerRadius(double radius)
{
    // A NaN would never equal the stored radius, so setting it again would repaint and signal each
    // time.
    radius = std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
    if (radius == cornerRadius_)
        return;
    cornerRadius_ = radius;
    update();
    Q_EMIT cornerRadiusChanged();
}

void AlbumCoverImage::paint(QPainter* painter)
{
    const QRectF target(0, 0, width(), height());
    if (image_.isNull() || target.isEmpty())
        return;
    // Crop the image to the item's proportions around its centre.
    const QSizeF cropped = target.size().scaled(image_.size(), Qt::KeepAspectRatio);
    // A 200 by 100 image in a square item is cut to 100 by 100, starting at x 50.
    const QRectF source(QPointF((image_.width() - cropped.width()) / 2, (image_.height() - cropped.height()) / 2),
                        cropped);
    // A radius of 30 in a 100 by 40 item is drawn as 20.
    const double r = std::min({cornerRadius_, target.width() / 2, target.height() / 2});
    QPainterPath clip;
    clip.addRoundedRect(target, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    painter->drawImage(target, image_, source);
}

} // namespace tarvik
