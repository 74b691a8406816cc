/*
 * Steps a window along the path given by spring_move. start() obtains a per-frame callback from
 * the pump factory, each tick() turns elapsed clock time into a frame position, and stop() drops
 * the pump and emits stopped. The last position written is kept between ticks so that a foreign
 * move can be told from our own. The start point is read in the constructor, so the window must
 * already stand where the move begins.
 */
#include "settings_window_mover.h"

#include "ui-kit/frame_pump.h"
#include "platform/scheduler.h"
#include "settings-window/spring_move.h"

#include <QQuickWindow>

#include <cmath>

namespace tarvik {

SettingsWindowSpringMover::SettingsWindowSpringMover(QQuickWindow* window, QPointF control, QPointF end,
                                                     Scheduler& clock, PumpFactory pumps, QObject* parent)
    : QObject(parent),
      window_(window),
      start_point_(window ? QPointF(window->framePosition()) : QPointF()),
      control_(control),
      end_(end),
      lastOrigin_(window ? window->framePosition() : QPoint()),
      clock_(clock),
      pumps_(std::move(pumps))
{
}

SettingsWindowSpringMover::~SettingsWindowSpringMover() = default;

void SettingsWindowSpringMover::start()
{
    if (!window_ || !pumps_)
        return;
    link_ = pumps_(window_.data(), [this] { tick(); });
}

void SettingsWindowSpringMover::stop()
{
    if (!link_)
        return;
    // A pump may be destroyed from its own tick.
    link_->invalidate();
    link_.reset();
    Q_EMIT stopped();
}

bool SettingsWindowSpringMover::isRunning() const
{
    return bool(link_);
}

void SettingsWindowSpringMover::tick()
{
    if (!window_) {
        stop();
        return;
    }
    const QPoint now = window_->framePosition();
    // Positions are whole pixels, so a drift of one is tolerated and a drift of two ends the move,
    // leaving the window where it was put.
    if (std::abs(now.x() - lastOrigin_.x()) > 1 || std::abs(now.y() - lastOrigin_.y()) > 1) {
        stop();
        return;
    }
    const double t = clock_.now();
    // Time runs from the first tick rather than from start(), so a late first frame skips none of
    // the path.
    if (!startTime_)
        startTime_ = t;
    const spring_move::PathPoint p = spring_move::pointAt(start_point_, control_, end_, t - *startTime_);
    // Qt places windows on whole logical pixels.
    const QPointF snapped = spring_move::snapToPixels(p.point, 1.0);
    lastOrigin_ = snapped.toPoint();
    window_->setFramePosition(lastOrigin_);
    if (p.done)
        stop();
}

} // namespace tarvik
