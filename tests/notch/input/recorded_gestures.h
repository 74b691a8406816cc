#pragma once

// Wheel events as X11 (and a platform with phases) hands them over, replayed on
// virtual time.
#include "notch/input/scroll_sample.h"
#include "fake_scheduler.h"

#include <QCoreApplication>
#include <QList>
#include <QPointingDevice>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace tarvik::testing {

struct RawWheel {
    RawWheel() = default;
    RawWheel(int ms, QPoint angle, QPoint pixel = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase, bool touchPad = true,
             bool inverted = false, bool stalled = false)
        : ms(ms), angle(angle), pixel(pixel), phase(phase), touchPad(touchPad), inverted(inverted), stalled(stalled)
    {
    }

    int ms = 0;             // event time
    QPoint angle;           // angleDelta, eighths of a degree
    QPoint pixel;           // pixelDelta
    Qt::ScrollPhase phase = Qt::NoScrollPhase;
    bool touchPad = true;
    bool inverted = false;
    bool stalled = false;   // the main loop was busy: timers have not caught up with it
};
using Recording = QList<RawWheel>;

inline const QPointingDevice* touchPadDevice()
{
    // Owned by the application: an input device must not outlive it.
    static const QPointingDevice* device = new QPointingDevice(
        QStringLiteral("test touchpad"), 9001, QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 2, 0, {}, {}, qApp);
    return device;
}

inline const QPointingDevice* wheelMouseDevice()
{
    static const QPointingDevice* device = new QPointingDevice(
        QStringLiteral("test mouse"), 9002, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
        QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 1, 3, {}, {}, qApp);
    return device;
}

inline std::unique_ptr<QWheelEvent> wheelEventOf(const RawWheel& w, QPointF position = QPointF(10, 10))
{
    auto e = std::make_unique<QWheelEvent>(position, position, w.pixel, w.angle, Qt::NoButton, Qt::NoModifier, w.phase,
                                           w.inverted, Qt::MouseEventNotSynthesized,
                                           w.touchPad ? touchPadDevice() : wheelMouseDevice());
    e->setTimestamp(ulong(w.ms));
    return e;
}

inline ScrollSample sampleOf(const RawWheel& w)
{
    return scrollSampleFrom(*wheelEventOf(w));
}

// Feeds each event at its time, the scheduler advanced up to it first, and lets the
// clock run on for a second after the last one.
inline void play(const Recording& recording, FakeScheduler& scheduler,
                 const std::function<void(const ScrollSample&)>& feed)
{
    for (const RawWheel& w : recording) {
        if (!w.stalled)
            scheduler.advance(w.ms / 1000.0 - scheduler.now());
        feed(sampleOf(w));
    }
    scheduler.advance(1.0);
}

// Evenly spaced events from a touchpad.
inline Recording burst(int startMs, int count, int intervalMs, QPoint angle, bool touchPad = true)
{
    Recording r;
    for (int i = 0; i < count; ++i)
        r.append({startMs + i * intervalMs, angle, {}, Qt::NoScrollPhase, touchPad});
    return r;
}

// The gestures both the synthesizer and the tracker are driven with. X11 reports 8
// angle units per touchpad unit; without natural scrolling, fingers moving down give
// negative angles.
inline Recording slowTwoFingerScroll()
{
    // Reported as a mouse, as older stacks do: the deltas alone tell it is smooth.
    return burst(0, 10, 12, {0, -16}, false);
}

inline Recording fastFlickUp()
{
    Recording r;
    const int angles[] = {40, 80, 120, 136, 136, 120, 96, 64};
    int t = 1000;
    for (int a : angles) {
        r.append({t, {0, a}});
        t += 8;
    }
    return r;
}

inline Recording reversal()
{
    return burst(0, 4, 10, {0, -32}) + burst(40, 4, 10, {0, 32});
}

inline Recording diagonal()
{
    return burst(0, 6, 10, {-24, -24});
}

inline Recording horizontalSwipe()
{
    return burst(0, 6, 10, {-40, 0});
}

inline Recording wheelDetents()
{
    return burst(0, 3, 40, {0, -120}, false);
}

inline Recording burstThenSilence()
{
    return burst(0, 3, 10, {0, -16}) + burst(320, 3, 10, {0, 16});
}

inline Recording platformPhased()
{
    // A platform that scrolls naturally: its deltas already follow the fingers.
    return {
        {0, {}, {}, Qt::ScrollBegin, true, true},
        {10, {0, 32}, {0, 4}, Qt::ScrollUpdate, true, true},
        {20, {0, 32}, {0, 4}, Qt::ScrollUpdate, true, true},
        {30, {0, 16}, {0, 2}, Qt::ScrollUpdate, true, true},
        {40, {}, {}, Qt::ScrollEnd, true, true},
        {50, {0, 16}, {0, 2}, Qt::ScrollMomentum, true, true},
        {60, {0, 8}, {0, 1}, Qt::ScrollMomentum, true, true},
        {70, {}, {}, Qt::ScrollEnd, true, true},
    };
}

} // namespace tarvik::testing
