/*
 * Filters contact frames and queues them for the sinks, and turns native pinch and rotate events
 * into such frames. `eventFilter` keeps the gesture's scale, angle and finger count, `sendFrame`
 * places fingers from them, and `contactFrame` decides whether the result is posted. Zoom, rotate
 * and end events count only after a begin event has set the finger count.
 */
#include "platform/smile_touchpad.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNativeGestureEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

Q_LOGGING_CATEGORY(lcTouchpad, "tarvik.touchpad", QtWarningMsg)

SmileTouchpad::SmileTouchpad(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)), guiThread_(std::make_unique<QObject>())
{
}

SmileTouchpad::~SmileTouchpad()
{
    // `running()` holds while sinks remain, so a backend already stopped with the last sink is not
    // stopped again.
    if (backend_ && running()) backend_->stop();
}

void SmileTouchpad::startDevices()
{
    if (backend_) backend_->start(*this);
}

void SmileTouchpad::stopDevices()
{
    if (backend_) backend_->stop();
}

void SmileTouchpad::contactFrame(std::span<const Contact> contacts)
{
    TouchpadFrame frame;
    double last = 0.0;
    for (const Contact& c : contacts) {
        if (!c.touching) continue;
        frame.fingers.push_back(c.at);
        // A reading out of range would make the hardest press read as none.
        last = std::isfinite(c.pressure) ? std::clamp(c.pressure, 0.0, kMaxPressure) : 0.0;
    }
    const int n = int(frame.fingers.size());
    // With several fingers `last` belongs to whichever touching contact came last, so it is
    // dropped.
    frame.pressure = n == 1 ? last : 0.0;
    {
        const std::lock_guard<std::mutex> held(lock_);
        // Counts of 2, 3, 3, 0 pass the 2 and the first 3, then nothing. The count is stored for
        // dropped frames too.
        const bool wanted = n == 1 || n == 2 || lastCount_ == 1 || lastCount_ == 2;
        lastCount_ = n;
        if (!wanted) return;
    }
    // Posted after the lock is released. Destroying `guiThread_` with the reader discards frames
    // still queued.
    QMetaObject::invokeMethod(
        guiThread_.get(), [this, frame = std::move(frame)] { deliver(frame); }, Qt::QueuedConnection);
}

void NativeGestureTouchpad::start(SmileTouchpad& reader)
{
    reader_ = &reader;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    qCDebug(lcTouchpad) << "gesture reader on";
}

void NativeGestureTouchpad::stop()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (reader_) qCDebug(lcTouchpad) << "gesture reader off";
    reader_ = nullptr;
    fingers_ = 0;
}

void NativeGestureTouchpad::sendFrame(int fingers)
{
    std::vector<SmileTouchpad::Contact> contacts;
    const QPointF centre(0.5, 0.5 / 1.6);
    if (fingers == 2) {
        // At scale 1 and angle 0 the radius is 0.125, so the fingers lie at x 0.375 and 0.625.
        const double r = kBaseDistance * scale_ / 2;
        const QPointF half(r * std::cos(angle_), r * std::sin(angle_));
        contacts.push_back({centre - half});
        contacts.push_back({centre + half});
    } else {
        for (int k = 0; k < fingers; ++k) {
            const double a = 2 * M_PI * k / fingers;
            contacts.push_back({centre + QPointF(0.1 * std::cos(a), 0.1 * std::sin(a))});
        }
    }
    reader_->contactFrame(contacts);
}

bool NativeGestureTouchpad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::NativeGesture || !reader_) return false;
    // The event reaches the window and then each object it is passed on to; one of them counts.
    if (!watched->isWindowType()) return false;
    const auto* g = static_cast<const QNativeGestureEvent*>(event);
    const double v = g->value();
    switch (g->gestureType()) {
    case Qt::BeginNativeGesture:
        scale_ = 1.0;
        angle_ = 0.0;
        // Raised to at least 2, which leaves 0 to mean that no gesture is open.
        fingers_ = std::max(g->fingerCount(), 2);
        qCDebug(lcTouchpad) << "gesture begins with" << fingers_ << "fingers";
        sendFrame(fingers_);
        break;
    case Qt::ZoomNativeGesture:
        if (fingers_ == 0 || !std::isfinite(v)) break;
        // Zoom values are increments: 1.0 and then +0.1 gives 1.1, a finger distance of 0.275. The
        // floor of 0 keeps the fingers from swapping sides.
        scale_ = std::max(0.0, scale_ + v);
        sendFrame(fingers_);
        break;
    case Qt::RotateNativeGesture:
        if (fingers_ == 0 || !std::isfinite(v)) break;
        angle_ += v * M_PI / 180.0;
        sendFrame(fingers_);
        break;
    case Qt::EndNativeGesture:
        if (fingers_ == 0) break;
        fingers_ = 0;
        sendFrame(0);
        break;
    default:
        break;
    }
    return false;
}

} // namespace tarvik
