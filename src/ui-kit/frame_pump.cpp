#include "ui-kit/frame_pump.h"

#include <QQuickWindow>

namespace tarvik {

void FramePump::step()
{
    // A copy: the tick may destroy this pump, and with it the stored closure.
    const Tick tick = tick_;
    if (tick)
        tick();
}

std::unique_ptr<FramePump> WindowFramePump::create(QQuickWindow* window, Tick tick)
{
    if (!window || !window->isExposed())
        return nullptr;
    return std::unique_ptr<FramePump>(new WindowFramePump(window, std::move(tick)));
}

WindowFramePump::WindowFramePump(QQuickWindow* window, Tick tick) : FramePump(std::move(tick)), window_(window)
{
    // afterAnimating comes on the GUI thread once per frame, before the scene is synced.
    link_ = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] {
        // Asked first: the step may end this pump, which then costs one spare frame.
        if (window_)
            window_->update();
        step();
    });
    window->update();
}

WindowFramePump::~WindowFramePump()
{
    invalidate();
}

void WindowFramePump::invalidate()
{
    QObject::disconnect(link_);
    link_ = {};
}

} // namespace tarvik
