/*
 * Makes random Bézier curves and matching colours for a stack of waves, and replaces the curves at
 * each timer tick while playing. A tick re-arms the timer, draws a fresh set of curves from the
 * current size, volume and random source, and announces them. Changes of size or volume therefore
 * show at the next tick, and a stop leaves the last curves in place. Both the scheduler and the
 * random source come from the views object, so the timer cannot run without it.
 */
#include "wave_model.h"

#include "media/media_views.h"
#include "media/vibrating_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace waves {

QPointF randomMiddlePoint(QSizeF bounds, double volume, const Random& random)
{
    // At full volume the point strays up to a tenth of the height either way; a height of 100 at
    // volume 0.5 gives 45...55. At volume 0 the range is empty and the point sits in the middle.
    const double h = bounds.height() * 0.2 * 0.5 * volume;
    const double mid = bounds.height() * 0.5;
    return {uniformDraw(random, 8, bounds.width() - 8), uniformDraw(random, mid - h, mid + h)};
}

MiddlePoint bendDirections(QPointF c, const Random& random)
{
    // Drawn again while |cos| is above 0.5; a source that never leaves that band (a
    // degenerate one) ends on the vertical rather than looping forever.
    double theta = std::numbers::pi / 2;
    // Accepts only steep angles, 60...120 and 240...300 degrees, about a third of the draws.
    // Without a source each draw is 180 degrees, so all attempts fail and the vertical remains.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const double candidate = uniformDraw(random, 0, 360) * std::numbers::pi / 180;
        if (std::abs(std::cos(candidate)) <= 0.5) {
            theta = candidate;
            break;
        }
    }
    const double length = uniformDraw(random, 1, 5);
    // The absolute value keeps the first control point on the left and the second on the right, so
    // the curve does not fold back; the sign of the sine decides which one is higher.
    const double dx = std::abs(std::cos(theta)) * length;
    const double dy = std::sin(theta) * length;
    // Upward on screen is negative y here.
    return {c, {c.x() - dx, c.y() - dy}, {c.x() + dx, c.y() + dy}};
}

Curve nextCurve(QSizeF bounds, double volume, const Random& random, MiddlePoint* middle)
{
    // The draws stand in separate statements to fix their order: a seeded source gives the same
    // curve only while that order stays.
    const QPointF c = randomMiddlePoint(bounds, volume, random);
    const MiddlePoint m = bendDirections(c, random);
    const double endOffset = uniformDraw(random, -5.5, 5.5);
    if (middle)
        *middle = m;
    const double mid = bounds.height() * 0.5;
    // Starts at mid-height on the left edge; a positive offset raises the end on the right edge.
    return {{0, mid}, m.direction1, m.direction2, {bounds.width(), mid - endOffset}};
}

QColor darkened(const QColor& color, double amount)
{
    if (!color.isValid() || amount == 0)
        return color;
    const QColor hsl = color.toHsl();
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // Lightness drops by a fixed amount, not in proportion: 0.5 less 0.2 is 0.3, and it stops at
    // black. The hue goes through unclamped because a grey reports -1.
    return QColor::fromHslF(hsl.hslHueF(), clamp01(hsl.hslSaturationF()), clamp01(hsl.lightnessF() - amount),
                            clamp01(hsl.alphaF()))
        .toRgb();
}

QColor shaded(const QColor& color, double weight)
{
    if (!color.isValid() || weight == 0)
        return color;
    const double s = std::clamp(weight, 0.0, 1.0);
    const QColor c = color.toRgb();
    // Mixes in black by weight and makes the result more opaque: at 0.4, white drops to 0.6 per
    // channel and an alpha of 0.5 rises to 0.7.
    return QColor::fromRgbF(float(c.redF() * (1 - s)), float(c.greenF() * (1 - s)), float(c.blueF() * (1 - s)),
                            float(c.alphaF() + (1 - c.alphaF()) * s));
}

QColor waveColor(const QColor& base, int n, bool recoloured)
{
    if (!recoloured)
        return darkened(base, n * 0.2);
    // Wave 0 keeps the base colour either way. Wave 2 loses 0.2 of lightness here and is then
    // shaded by 0.4, against a plain loss of 0.4 above.
    return shaded(darkened(base, n * 0.1), n * 0.2);
}

} // namespace waves

WaveModel::WaveModel(QObject* parent) : QObject(parent), middle_(count) {}

WaveModel::~WaveModel()
{
    stopMovementTimer();
}

Scheduler* WaveModel::scheduler() const
{
    return views_ ? views_->scheduler() : nullptr;
}

void WaveModel::setViews(MediaViews* views)
{
    if (views_ == views)
        return;
    // Has to run while views_ still leads to the scheduler that holds the timer.
    stopMovementTimer();
    views_ = views;
    // Filling in the default leaves recoloured_ alone, but a later setColor then finds a valid
    // colour and counts as a recolouring.
    if (views_ && !color_.isValid())
        color_ = views_->nonShockingWhite();
    Q_EMIT viewsChanged();
    Q_EMIT colorChanged();
    restartMovementTimer();
}

void WaveModel::setIsPlaying(bool playing)
{
    if (isPlaying_ == playing)
        return;
    isPlaying_ = playing;
    Q_EMIT isPlayingChanged();
    stopMovementTimer();
    restartMovementTimer();
}

void WaveModel::setVolume(double volume)
{
    // NaN would pass through the clamp, so any volume that is not finite counts as full.
    if (!std::isfinite(volume))
        volume = 1;
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume_ == volume)
        return;
    // Takes effect at the next tick.
    volume_ = volume;
    Q_EMIT volumeChanged();
}

void WaveModel::setSize(QSizeF size)
{
    if (size_ == size)
        return;
    size_ = size;
    Q_EMIT sizeChanged();
}

void WaveModel::setColor(const QColor& color)
{
    if (color_ == color || !color.isValid())
        return;
    // Read before the assignment below: the first valid colour is not a recolouring, a later
    // different one is.
    recoloured_ = color_.isValid();
    color_ = color;
    Q_EMIT colorChanged();
}

QVariantList WaveModel::colorsForView() const
{
    // A colour other than the first one recolours the waves, whichever arrived first.
    const bool recoloured = recoloured_ || (views_ && color_ != views_->nonShockingWhite());
    QVariantList out;
    for (int n = 0; n < count; ++n)
        out << waves::waveColor(color_, n, recoloured);
    return out;
}

QVariantList WaveModel::curvesForView() const
{
    QVariantList out;
    for (const waves::Curve& c : curves_)
        out << QVariantMap{{QStringLiteral("startX"), c.start.x()},    {QStringLiteral("startY"), c.start.y()},
                           {QStringLiteral("c1x"), c.control1.x()},    {QStringLiteral("c1y"), c.control1.y()},
                           {QStringLiteral("c2x"), c.control2.x()},    {QStringLiteral("c2y"), c.control2.y()},
                           {QStringLiteral("endX"), c.end.x()},        {QStringLiteral("endY"), c.end.y()}};
    return out;
}

void WaveModel::animateWaves()
{
    // With an empty source every draw falls on its midpoint, so the curves still come out valid,
    // just all alike.
    const waves::Random random = views_ ? views_->random() : waves::Random();
    std::vector<waves::Curve> next(count);
    for (int i = 0; i < count; ++i)
        next[std::size_t(i)] = waves::nextCurve(size_, volume_, random, &middle_[std::size_t(i)]);
    curves_ = std::move(next);
    // The curves first, so that the view's first shape appears without animating in.
    Q_EMIT curvesChanged();
    if (!shown_) {
        shown_ = true;
        Q_EMIT shownChanged();
    }
}

void WaveModel::restartMovementTimer()
{
    // The second test keeps a repeated call from starting a second chain of ticks.
    if (!isPlaying_ || ticking())
        return;
    armTick();
    Q_EMIT tickingChanged();
}

void WaveModel::armTick()
{
    Scheduler* s = scheduler();
    if (!s)
        return;
    timer_ = s->after(tickInterval, this, [this] {
        timer_ = Scheduler::kNoHandle;
        // Armed before the curves are announced: if a slot of curvesChanged stops playback,
        // stopMovementTimer finds this new handle and cancels it. Armed afterwards, the timer
        // would outlive the stop.
        armTick();
        animateWaves();
        // Without a scheduler armTick leaves no timer behind, so the end of the ticking is
        // announced here.
        if (!ticking())
            Q_EMIT tickingChanged();
    });
}

void WaveModel::stopMovementTimer()
{
    if (timer_ == Scheduler::kNoHandle)
        return;
    if (Scheduler* s = scheduler())
        s->cancel(timer_);
    // Cleared even when the scheduler has gone with its views, so that a later restart is not held
    // back by a dead handle.
    timer_ = Scheduler::kNoHandle;
    Q_EMIT tickingChanged();
}

} // namespace tarvik
