/*
 * Computes the tint and the moving bars of the playing indicator. The view calls frame(), which
 * picks targets, eases the heights towards them and emits barsChanged(); bars() then lays the
 * heights out for the current size and volume. setIsPlaying() starts the frames, or on a pause
 * sets a timer on the scheduler reached through views_. However the animation ends,
 * stopAnimating() drops that timer and puts the bars back at their minimum.
 */
#include "audio_bars.h"

#include "media/media_views.h"
#include "ui-kit/motion/color_utils.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace tarvik {

QColor audioAnimationTint(const std::optional<QColor>& average, bool automaticallyColored, const QColor& fallback)
{
    if (!automaticallyColored || !average || !average->isValid())
        return fallback;
    // The fallback also covers a colour for which brightened() returns nothing.
    return brightened(*average, 0.25).value_or(fallback);
}

void SpectrographBars::updateTargets(bool playing, const std::function<int(int, int)>& random)
{
    for (int i = 0; i < barsCount; ++i) {
        // A bar gets a new target only when it is within 1 pt of the old one. After a pause, too,
        // a bar farther away first nears its old target and only then sinks.
        if (std::abs(current_[i] - target_[i]) >= 1)
            continue;
        target_[i] = playing && random ? std::clamp(random(int(minHeight), int(maxHeight)), int(minHeight), int(maxHeight))
                                       : minHeight;
    }
}

void SpectrographBars::ease()
{
    for (int i = 0; i < barsCount; ++i) {
        const double next = current_[i] + (target_[i] - current_[i]) * 0.05;
        // The test is on the step, not the distance: a step under 0.02 means less than 0.4 pt is
        // left. Landing exactly on the target matters, since easing alone only creeps closer and
        // atRest() compares for equality.
        current_[i] = std::abs(current_[i] - next) < 0.02 ? target_[i] : next;
    }
}

void SpectrographBars::reset()
{
    target_.fill(minHeight);
    current_.fill(minHeight);
}

bool SpectrographBars::atRest() const
{
    return std::all_of(current_.begin(), current_.end(), [](double h) { return h == minHeight; });
}

double SpectrographBars::volumeScale(double volume)
{
    if (!std::isfinite(volume))
        volume = 1;
    if (volume <= 0)
        return 0;
    // Volume 0.01 gives 0.25, 0.505 gives 0.625 and 1 gives 1.
    return (volume - 0.01) / 0.99 * 0.75 + 0.25;
}

QRectF SpectrographBars::barRect(int i, QSizeF bounds, double scale) const
{
    if (i < 0 || i >= barsCount)
        return {};
    // The minimum applies after scaling, so at volume 0 the bars still show as 2 pt dots.
    const double h = std::max(current_[i] * scale, minHeight);
    // The three bars and two gaps take 9 pt: in a 20 pt wide view they start at 5.5, 9 and 12.5.
    const double x0 = (bounds.width() - (barsCount * barsThickness + (barsCount - 1) * barsSpacing)) * 0.5;
    return {x0 + (barsThickness + barsSpacing) * i, (bounds.height() - h) * 0.5, barsThickness, h};
}

AudioSpectrographModel::AudioSpectrographModel(QObject* parent) : QObject(parent) {}

AudioSpectrographModel::~AudioSpectrographModel()
{
    // The pending callback captures this.
    cancelPause();
}

Scheduler* AudioSpectrographModel::scheduler() const
{
    return views_ ? views_->scheduler() : nullptr;
}

void AudioSpectrographModel::setViews(MediaViews* views)
{
    if (views_ == views)
        return;
    // Must come before the swap: the handle belongs to the scheduler reached through the old
    // views_.
    cancelPause();
    views_ = views;
    Q_EMIT viewsChanged();
}

void AudioSpectrographModel::setIsPlaying(bool playing)
{
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
    if (playing) {
        // Playing again within the delay must not be cut off by the old timer. If the bars still
        // move, startAnimating() leaves them as they are.
        cancelPause();
        startAnimating();
        return;
    }
    cancelPause();
    if (Scheduler* s = scheduler())
        pauseTimer_ = s->after(pauseDelay, this, [this] {
            // Cleared first, so that cancelPause() inside stopAnimating() does not cancel the
            // handle that is just firing.
            pauseTimer_ = Scheduler::kNoHandle;
            stopAnimating();
        });
    else
        stopAnimating();
}

void AudioSpectrographModel::setVolume(double volume)
{
    // Bars taller than the loudest would leave the view: held within silent and full.
    if (!std::isfinite(volume))
        volume = 1;
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume_ == volume)
        return;
    volume_ = volume;
    Q_EMIT volumeChanged();
    // bars() scales by the volume, so its result changes even when no frames run.
    Q_EMIT barsChanged();
}

void AudioSpectrographModel::setSize(QSizeF size)
{
    if (size_ == size)
        return;
    size_ = size;
    Q_EMIT sizeChanged();
    Q_EMIT barsChanged();
}

QVariantList AudioSpectrographModel::bars() const
{
    const double scale = SpectrographBars::volumeScale(volume_);
    QVariantList out;
    for (int i = 0; i < SpectrographBars::barsCount; ++i)
        out.append(bars_.barRect(i, size_, scale));
    return out;
}

void AudioSpectrographModel::frame(double seconds)
{
    // At 60 fps frames under 15 ms apart are skipped, so a 120 Hz display runs every other one.
    // The order matters: while stopped, tick() is not called and records no time.
    if (!animating_ || !link_.tick(seconds))
        return;
    const auto random = views_ ? views_->random() : std::function<int(int, int)>();
    bars_.updateTargets(isPlaying_, random);
    bars_.ease();
    Q_EMIT barsChanged();
    if (!isPlaying_ && bars_.atRest())
        stopAnimating();
}

void AudioSpectrographModel::startAnimating()
{
    if (animating_)
        return;
    link_.restart(-1); // the first frame runs, whatever its time
    animating_ = true;
    Q_EMIT animatingChanged();
}

void AudioSpectrographModel::stopAnimating()
{
    cancelPause();
    // Both are read before the reset, which would hide what changed. The signals come last, when
    // listeners find the final state.
    const bool was = animating_;
    const bool moved = !bars_.atRest();
    animating_ = false;
    bars_.reset();
    if (was)
        Q_EMIT animatingChanged();
    if (moved)
        Q_EMIT barsChanged();
}

void AudioSpectrographModel::cancelPause()
{
    if (pauseTimer_ == Scheduler::kNoHandle)
        return;
    // Without a scheduler, as when views_ has been destroyed, only the handle is forgotten.
    if (Scheduler* s = scheduler())
        s->cancel(pauseTimer_);
    pauseTimer_ = Scheduler::kNoHandle;
}

} // namespace tarvik
