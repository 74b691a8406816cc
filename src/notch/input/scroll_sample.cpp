/*
 * Translates between Qt wheel events and the samples used by the gesture code. On the way in, the
 * phase, the clock and the scroll direction are settled first, because the finger movement is
 * computed from them; the direction comes from the event's own flag or from a short-lived answer
 * cached per device. On the way out, a sample's two phase fields are folded back into one Qt
 * phase.
 */
#include "notch/input/scroll_sample.h"

#include "platform/natural_scrolling.h"

#include <QHash>
#include <QInputDevice>
#include <QPointingDevice>
#include <QWheelEvent>

namespace tarvik {

QPointF scrollDeltaInPoints(QPoint angleDelta, QPoint pixelDelta, bool inverted)
{
    // Angles come in eighths of a degree: a notch of 120 is 15 degrees, so 15 points, and -15
    // after the sign flip for a device that is not inverted.
    const QPointF raw = !pixelDelta.isNull() ? QPointF(pixelDelta)
                                             : QPointF(angleDelta) / 8.0 * kPointsPerWheelDegree;
    return inverted ? raw : -raw;
}

bool NaturalScrollingAnswers::scrollsNaturally(const QPointingDevice* device, double now)
{
    constexpr double kAnswerLifetime = 2.0; // seconds
    if (!source_ || !device)
        return false;
    const qint64 id = device->systemId();
    auto it = answers_.constFind(id);
    // The lower bound rejects an answer that seems to come from the future, which would otherwise
    // stay valid for too long after the event clock jumped back.
    if (it != answers_.constEnd() && now - it->first >= 0 && now - it->first < kAnswerLifetime)
        return it->second;
    // No answer from the source counts as false and is cached like a real one, so it too is asked
    // again after two seconds.
    const bool natural = source_->enabled(id).value_or(false);
    answers_.insert(id, {now, natural});
    return natural;
}

ScrollSample scrollSampleFrom(const QWheelEvent& event, NaturalScrollingAnswers* natural)
{
    ScrollSample s;
    switch (event.phase()) {
    case Qt::NoScrollPhase: break;
    case Qt::ScrollBegin: s.phase = ScrollPhase::began; break;
    case Qt::ScrollUpdate: s.phase = ScrollPhase::changed; break;
    case Qt::ScrollEnd: s.phase = ScrollPhase::ended; break;
    case Qt::ScrollMomentum: s.momentumPhase = ScrollPhase::changed; break;
    }
    s.angleDelta = event.angleDelta();
    s.pixelDelta = event.pixelDelta();
    s.timestamp = double(event.timestamp()) / 1000.0;
    // Needs the timestamp set above, which serves as the cache's clock, and must precede the
    // delta, whose sign depends on it.
    s.inverted = event.inverted() || (natural && natural->scrollsNaturally(event.pointingDevice(), s.timestamp));
    s.delta = scrollDeltaInPoints(s.angleDelta, s.pixelDelta, s.inverted);
    s.position = event.scenePosition();
    s.globalPosition = event.globalPosition();
    s.buttons = event.buttons();
    s.modifiers = event.modifiers();
    s.device = event.pointingDevice();
    s.fromTouchPad = s.device && s.device->type() == QInputDevice::DeviceType::TouchPad;
    return s;
}

Qt::ScrollPhase qtScrollPhase(const ScrollSample& sample)
{
    // Checked first because a momentum sample normally has no phase of its own and would otherwise
    // come out as a plain tick.
    if (sample.isMomentum())
        return sample.momentumPhase == ScrollPhase::ended ? Qt::ScrollEnd : Qt::ScrollMomentum;
    switch (sample.phase) {
    case ScrollPhase::began: return Qt::ScrollBegin;
    case ScrollPhase::changed:
    case ScrollPhase::stationary: return Qt::ScrollUpdate;
    case ScrollPhase::ended:
    case ScrollPhase::cancelled: return Qt::ScrollEnd;
    case ScrollPhase::none:
    case ScrollPhase::mayBegin: break;
    }
    return Qt::NoScrollPhase;
}

} // namespace tarvik
