/*
 * Cuts from one wallpaper picture the part a given screen shows, and stores the current picture
 * with a revision that rises before the change signal goes out.
 */
#include "platform/wallpaper_source.h"

#include <cmath>

namespace tarvik {

QImage WallpaperSource::crop(const QImage& picture, Kind kind, const QRect& geometry, qreal dpr)
{
    if (picture.isNull() || geometry.isEmpty())
        return {};
    const QSize device(qRound(geometry.width() * dpr), qRound(geometry.height() * dpr));
    if (kind == Kind::desktop) {
        const QRect area(QPoint(qRound(geometry.x() * dpr), qRound(geometry.y() * dpr)), device);
        return picture.copy(area);
    }
    // Expanding covers the screen on both sides, so the centred cut loses only overhang: 1000x1000
    // for a 1920x1080 screen scales to 1920x1920 and is cut from y 420.
    const QImage scaled = picture.scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint centred((scaled.width() - device.width()) / 2, (scaled.height() - device.height()) / 2);
    return scaled.copy(QRect(centred, device));
}

void WallpaperSource::setPicture(const QImage& picture, Kind kind)
{
    if (picture.isNull()) {
        if (kind_ == Kind::none)
            return;
        kind = Kind::none;
    }
    picture_ = picture;
    kind_ = kind;
    ++revision_;
    Q_EMIT changed();
}

} // namespace tarvik
