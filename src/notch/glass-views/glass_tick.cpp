#include "notch/glass-views/glass_tick.h"

#include <algorithm>
#include <atomic>

namespace tarvik {

namespace {

// Rest after drawing, as a multiple of the drawing time.
constexpr qint64 kRestPerDrawn = 2;
// The longest period: frames that took seconds (shaders compiled on their way, or other
// motion drawing back to back) must not freeze the glass for longer.
constexpr qint64 kLongestMs = 1000;

} // namespace

// Drawing time of the window's frames, summed on the thread that draws them.
struct GlassTick::DrawMeter {
    QElapsedTimer clock;
    std::atomic<qint64> frameStart{-1};
    std::atomic<qint64> drawnNs{0};
};

int pacedTickDelayMs(qint64 sinceTickMs, qint64 drawnMs, int intervalMs)
{
    const qint64 since = std::max<qint64>(sinceTickMs, 0);
    const qint64 rest = std::max<qint64>(intervalMs, 1) - since;
    const qint64 paced = kRestPerDrawn * std::max<qint64>(drawnMs, 0);
    return int(std::clamp<qint64>(std::max(rest, paced), 0, std::max<qint64>(kLongestMs - since, 0)));
}

GlassTick::GlassTick(QObject *parent) : QObject(parent), meter_(std::make_shared<DrawMeter>())
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GlassTick::fire);
    meter_->clock.start();
}

GlassTick::~GlassTick() { unhook(); }

void GlassTick::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    tickedAt_ = -1;
    rehook();
    if (running_)
        timer_.start(interval_);
    else
        timer_.stop();
    Q_EMIT runningChanged();
}

void GlassTick::setInterval(int interval)
{
    interval = std::max(interval, 1);
    if (interval == interval_)
        return;
    interval_ = interval;
    Q_EMIT intervalChanged();
}

void GlassTick::unhook()
{
    for (QMetaObject::Connection &link : links_)
        disconnect(link);
}

void GlassTick::setWindow(QQuickWindow *window)
{
    if (window == window_)
        return;
    window_ = window;
    rehook();
    Q_EMIT windowChanged();
}

void GlassTick::rehook()
{
    unhook();
    if (!running_ || !window_)
        return;
    // Both come on the render thread; the meter they hold outlives this object.
    const std::shared_ptr<DrawMeter> meter = meter_;
    meter->frameStart = -1;
    links_[0] = connect(window_, &QQuickWindow::beforeSynchronizing, window_,
                        [meter] { meter->frameStart = meter->clock.nsecsElapsed(); }, Qt::DirectConnection);
    links_[1] = connect(window_, &QQuickWindow::frameSwapped, window_, [meter] {
            const qint64 start = meter->frameStart.exchange(-1);
            if (start >= 0)
                meter->drawnNs += meter->clock.nsecsElapsed() - start;
        }, Qt::DirectConnection);
    links_[2] = connect(window_, &QQuickWindow::frameSwapped, this, &GlassTick::frameShown, Qt::QueuedConnection);
}

void GlassTick::fire()
{
    tickedAt_ = meter_->clock.elapsed();
    drawnAtTick_ = meter_->drawnNs;
    // A tick that changed nothing on screen brings no frame to pace it.
    timer_.start(window_ ? int(kLongestMs) : interval_);
    Q_EMIT triggered();
}

void GlassTick::frameShown()
{
    if (!running_ || tickedAt_ < 0)
        return;
    const qint64 drawnMs = (meter_->drawnNs - drawnAtTick_) / 1000000;
    timer_.start(pacedTickDelayMs(meter_->clock.elapsed() - tickedAt_, drawnMs, interval_));
}

} // namespace tarvik
