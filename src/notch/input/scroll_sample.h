#pragma once

#include <QHash>
#include <QPoint>
#include <QPointF>
#include <QtCore/qnamespace.h>

#include <functional>
#include <optional>

class QPointingDevice;
class QWheelEvent;

namespace tarvik {

class NaturalScrolling;

// Where a scroll event stands in its gesture. `none` is a plain wheel tick.
enum class ScrollPhase : unsigned char { none, mayBegin, began, changed, stationary, ended, cancelled };

// Whether a phase closes its gesture, by lifting the fingers or by the system taking it.
inline bool endsGesture(ScrollPhase p)
{
    return p == ScrollPhase::ended || p == ScrollPhase::cancelled;
}

// One scroll event as the gesture code sees it.
struct ScrollSample {
    ScrollPhase phase = ScrollPhase::none;
    ScrollPhase momentumPhase = ScrollPhase::none; // inertia after the fingers left
    QPointF delta;          // points; +x right, +y down, the way the fingers move
    double timestamp = 0.0; // seconds
    QPointF position;       // window coordinates

    // The wheel event behind the sample, kept so that it can be handed on to other items.
    QPointF globalPosition;
    QPoint angleDelta;
    QPoint pixelDelta;
    bool inverted = false;
    bool fromTouchPad = false;
    bool synthesized = false; // the phase was given here, not by the platform
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    const QPointingDevice* device = nullptr;

    bool hasPhase() const { return phase != ScrollPhase::none; }
    bool isMomentum() const { return momentumPhase != ScrollPhase::none; }
};

// Points per degree of wheel angle when an event carries no pixel delta. Smooth
// scrolling on X11 reports 8 angle units (one degree) per touchpad unit.
inline constexpr double kPointsPerWheelDegree = 1.0;

// The finger movement a wheel event stands for: its pixel delta when it has one, else
// its angle. Qt's deltas point the way the content moves unless the device scrolls
// naturally (`inverted`), where they already follow the fingers.
QPointF scrollDeltaInPoints(QPoint angleDelta, QPoint pixelDelta, bool inverted);

// The platform's answers on natural scrolling, one per device, asked again after a while
// (the user may change the setting). Without a source every device scrolls as its
// events say.
class NaturalScrollingAnswers {
public:
    explicit NaturalScrollingAnswers(const NaturalScrolling* source = nullptr) : source_(source) {}

    // `now`: the event's timestamp in seconds.
    bool scrollsNaturally(const QPointingDevice* device, double now);

private:
    const NaturalScrolling* source_;
    QHash<qint64, std::pair<double, bool>> answers_; // device -> (asked at, answer)
};

// The sample of a wheel event, with the phase the platform gave it. The platform's
// momentum phase reads as a changed momentum phase; its end is told apart by the
// synthesizer, which knows what came before. Without `natural` the event's own
// inversion flag is believed.
ScrollSample scrollSampleFrom(const QWheelEvent& event, NaturalScrollingAnswers* natural = nullptr);

// The Qt phase that a sample is delivered with.
Qt::ScrollPhase qtScrollPhase(const ScrollSample& sample);

} // namespace tarvik
