#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQuickWindow;

namespace tarvik {

// Calls its tick once per frame of one panel window, from creation until it is invalidated
// or destroyed. A pump exists only while something needs frames: nothing ticks while the
// panel is idle.
class FramePump {
public:
    using Tick = std::function<void()>;

    explicit FramePump(Tick tick) : tick_(std::move(tick)) {}
    virtual ~FramePump() = default;
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    // One frame. The tick may destroy the pump.
    void step();
    // No more ticks.
    virtual void invalidate() = 0;

private:
    Tick tick_;
};

// Ticks on the frames of a Qt Quick window and asks it for the next frame after each one,
// so the window renders continuously only while a pump runs.
class WindowFramePump final : public FramePump {
public:
    // None when there is no window or it is not on screen: it would never tick.
    static std::unique_ptr<FramePump> create(QQuickWindow* window, Tick tick);
    ~WindowFramePump() override;
    void invalidate() override;

private:
    WindowFramePump(QQuickWindow* window, Tick tick);

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection link_;
};

} // namespace tarvik
