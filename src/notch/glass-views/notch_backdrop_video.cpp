#include "notch/glass-views/notch_backdrop_video.h"

#include "media/av_looper_player.h"
#include "notch/glass-views/notch_surface.h"

namespace tarvik {

double wallpaperVideoAnchor(SlabVideoBackdrop wallpaper) noexcept
{
    switch (wallpaper) {
    case SlabVideoBackdrop::aurora: return -0.35;
    case SlabVideoBackdrop::sea: return -0.075;
    default: return 1.0;
    }
}

double wallpaperVideoRate(SlabVideoBackdrop wallpaper) noexcept
{
    return wallpaper == SlabVideoBackdrop::petals ? 0.5 : 1.0;
}

NotchBackdropVideo::NotchBackdropVideo(QObject* parent)
    : QObject(parent),
      make_([](const QUrl& url, QObject* owner) { return AVLooperPlayer::loopingPlayer(url, owner); }),
      folder_(wallpaperVideoFolder())
{
}

NotchBackdropVideo::~NotchBackdropVideo() = default;

void NotchBackdropVideo::setSurface(NotchSurface* surface)
{
    if (!followSurface(this, surface_, link_, surface, &NotchBackdropVideo::follow))
        return;
    Q_EMIT surfaceChanged();
    follow();
}

double NotchBackdropVideo::verticalAnchor() const
{
    return wallpaperVideoAnchor(loaded_.value_or(SlabVideoBackdrop::none));
}

void NotchBackdropVideo::follow()
{
    // Resting on its bead for what it holds closed, the engaged notch plays nothing: a still
    // closed notch draws no frame.
    const bool engaged = surface_ && surface_->glassLook() && surface_->engaged() && !surface_->restsOnBead();
    const bool wallpaperMoved = surface_ && loaded_ && *loaded_ != surface_->state().wallpaper;
    if (engaged == engaged_ && !(engaged && wallpaperMoved))
        return;
    engaged_ = engaged;
    if (engaged) {
        loadIfNeeded();
        if (player_)
            player_->play();
    } else if (player_) {
        player_->pause();
    }
}

void NotchBackdropVideo::loadIfNeeded()
{
    const SlabVideoBackdrop wallpaper = surface_->state().wallpaper;
    if (loaded_ == wallpaper)
        return;
    loaded_ = wallpaper;
    // Qt gives no way to tell a screen's extended range: the standard video always.
    const std::optional<SlabVideoBackdropAsset> video = asset(wallpaper, false, folder_);
    AVLooperPlayer* next = video ? make_(video->url, this) : nullptr;
    if (next)
        next->setPlaybackRate(wallpaperVideoRate(wallpaper));
    if (player_) {
        // Stopped as it goes, it no longer speaks for the video.
        disconnect(player_, nullptr, this, nullptr);
        player_->deleteLater();
    }
    player_ = next;
    loadedIsHDR_ = next && video->isHDR;
    if (next)
        connect(next, &QMediaPlayer::playbackStateChanged, this, &NotchBackdropVideo::refreshPlaying);
    Q_EMIT playerChanged();
    refreshPlaying();
}

// Told only when it changes: a pause after a stop plays no more than before.
void NotchBackdropVideo::refreshPlaying()
{
    const bool now = player_ && player_->playbackState() == QMediaPlayer::PlayingState;
    if (now == playing_)
        return;
    playing_ = now;
    Q_EMIT playingChanged();
}

} // namespace tarvik
