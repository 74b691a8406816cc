#pragma once

#include "platform/touchpad_contacts.h"

#include <QObject>
#include <QPointF>

#include <memory>
#include <mutex>
#include <span>

namespace tarvik {

// The program's touchpad reader. A backend reports raw contact frames from any thread; the
// reader keeps the touching contacts, clamps the pressure and hands the frames that matter
// (one or two fingers, and the first frame after that stops) to the sinks on the GUI thread.
class SmileTouchpad final : public TouchpadContacts {
public:
    struct Contact {
        QPointF at;              // normalised pad coordinates, y up
        double pressure = 0.0;
        bool touching = true;
    };

    // Where contact frames come from. Started with the first sink and stopped with the
    // last, always on the GUI thread and never under the reader's lock.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void start(SmileTouchpad& reader) = 0;
        virtual void stop() = 0;
    };

    // No backend: the reader never delivers.
    explicit SmileTouchpad(std::unique_ptr<Backend> backend = nullptr);
    ~SmileTouchpad() override;

    // One frame from the device; safe from any thread.
    void contactFrame(std::span<const Contact> contacts);

    static constexpr double kMaxPressure = 2000.0;

protected:
    void startDevices() override;
    void stopDevices() override;

private:
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<QObject> guiThread_;
    std::mutex lock_;
    int lastCount_ = 0;
};

// Two-finger pinch and rotate gestures, as the windowing system reports them to the
// application, turned into contact frames: two fingers symmetric about the pad's centre
// whose distance follows the gesture's scale and whose angle its rotation, then one empty
// frame when the gesture ends. The application filter exists only while running.
class NativeGestureTouchpad final : public QObject, public SmileTouchpad::Backend {
public:
    static constexpr double kBaseDistance = 0.25;

    void start(SmileTouchpad& reader) override;
    void stop() override;
    bool running() const { return reader_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendFrame(int fingers);

    SmileTouchpad* reader_ = nullptr;
    double scale_ = 1.0;
    double angle_ = 0.0;   // radians, counter-clockwise
    int fingers_ = 0;
};

} // namespace tarvik
