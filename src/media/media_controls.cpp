/*
 * Turns taps on the transport buttons into a counter step, a haptic and a player command, in that
 * order. Play and pause go to one manager and track changes to the other; the two may be the same
 * object. The free functions work out the poses of a track button's triangles and the frame of a
 * video that overflows its view.
 */
#include "media_controls.h"

#include "media/media_manager.h"
#include "platform/haptics.h"

#include <cmath>

namespace tarvik {

MediaControls::MediaControls(MediaManager& mediaControls, MediaManager& shared, Haptics* haptics,
                             std::function<bool()> disableHaptics, QObject* parent)
    : QObject(parent), mediaControls_(mediaControls), shared_(shared), haptics_(haptics),
      disableHaptics_(std::move(disableHaptics))
{
    connect(&mediaControls_, &MediaManager::isPlayingChanged, this, &MediaControls::playPauseSymbolChanged);
}

QString MediaControls::playPauseSymbol() const
{
    return mediaControls_.isPlaying() ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

void MediaControls::haptic()
{
    // An empty disableHaptics_ counts as haptics left on.
    if (haptics_ && !(disableHaptics_ && disableHaptics_()))
        haptics_->performLevelChange();
}

void MediaControls::tapPlayPause()
{
    ++playTaps_;
    Q_EMIT playTapsChanged();
    haptic();
    mediaControls_.playPause();
}

void MediaControls::tapTrack(Direction direction)
{
    if (direction == Direction::previous) {
        ++previousTaps_;
        Q_EMIT previousTapsChanged();
    } else {
        ++nextTaps_;
        Q_EMIT nextTapsChanged();
    }
    haptic();
    if (direction == Direction::previous)
        shared_.previousTrack();
    else
        shared_.nextTrack();
}

TrackTrianglePose trackTrianglePose(TrackTriangle triangle, bool moved, bool hovering)
{
    const double pairAlpha = hovering ? 1.0 : 0.85;
    const double offset = moved ? 7.0 : 0.0;
    switch (triangle) {
    case TrackTriangle::incoming: return {moved ? 1.0 : 0.1, offset, moved ? 1.0 : 0.0, moved ? 1.0 : 0.0};
    case TrackTriangle::lead: return {moved ? 1.0 : 0.95, offset, 1.0, pairAlpha};
    case TrackTriangle::trailing: return {moved ? 0.01 : 1.0, offset, moved ? 0.0 : 1.0, pairAlpha};
    }
    return {};
}

std::optional<QRectF> anchoredVideoFrame(QSizeF view, QSizeF video, double anchor)
{
    const double W = view.width(), H = view.height(), w = video.width(), h = video.height();
    // Written as a negated test so that NaN sizes fail it too; the product also catches infinite
    // sizes.
    if (!(w > 0 && h > 0 && W > 0 && H > 0) || !std::isfinite(W * H * w * h) || !std::isfinite(anchor))
        return std::nullopt;
    // The larger ratio fills both sides. A 100 x 100 video in a 200 x 100 view scales by 2 to 200
    // x 200; with anchor 0.5 its top lies at -50.
    const double s = std::max(W / w, H / h);
    const double fw = w * s, fh = h * s;
    // The overflow D = fh - H; the video's top edge lies anchor * D above the view's top.
    return QRectF((W - fw) / 2, -anchor * (fh - H), fw, fh);
}

} // namespace tarvik
