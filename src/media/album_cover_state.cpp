/*
 * Keeps the picture a cover shows, the one it is leaving and the album that can turn it. Until
 * componentComplete() sets complete_, the setters store and signal values but fill no leaving
 * picture and emit neither artworkReplaced() nor turned().
 */
#include "media/album_cover_state.h"

#include "settings-model/track.h"
#include "ui-kit/motion/spring.h"

#include <cmath>

namespace tarvik {

namespace {

constexpr Spring flipSpring{0.6, 0.8};

} // namespace

AlbumCoverState::AlbumCoverState(QObject* parent) : QObject(parent) {}

void AlbumCoverState::setArtwork(const QVariant& artwork)
{
    const QImage image = artwork.metaType().id() == QMetaType::QImage ? artwork.value<QImage>() : QImage();
    // Valid images are compared by cache key, because comparing them by value could walk every
    // pixel.
    const bool sameArtwork = artwork_.metaType() == artwork.metaType()
                             && (image.isNull() ? artwork_ == artwork : artwork_.value<QImage>().cacheKey() == image.cacheKey());
    if (!sameArtwork) {
        artwork_ = artwork;
        Q_EMIT artworkChanged();
    }
    if (image.isNull() || image.cacheKey() == shown_.cacheKey())
        return;
    if (complete_) {
        // Taken before shown_ is overwritten and signalled first, so listeners to
        // shownArtworkChanged() already find the old picture here.
        leaving_ = shown_;
        Q_EMIT leavingArtworkChanged();
    }
    shown_ = image;
    Q_EMIT shownArtworkChanged();
    if (complete_)
        Q_EMIT artworkReplaced();
}

void AlbumCoverState::releaseLeaving()
{
    if (leaving_.isNull())
        return;
    leaving_ = QImage();
    Q_EMIT leavingArtworkChanged();
}

void AlbumCoverState::setAlbum(const QString& album)
{
    if (album == album_)
        return;
    const QString old = album_;
    album_ = album;
    Q_EMIT albumChanged();
    if (complete_ && albumChangeTurns(old, album, Track::unknown().album))
        Q_EMIT turned();
}

double AlbumCoverState::turnAngle(double seconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0.0;
    // The spring's value is the share of a half turn: 0.5 gives 90 degrees.
    return 180.0 * flipSpring.value(seconds);
}

bool AlbumCoverState::albumChangeTurns(const QString& from, const QString& to, const QString& placeholder)
{
    return !to.isEmpty() && !from.isEmpty() && from != to && from != placeholder && to != placeholder;
}

} // namespace tarvik
