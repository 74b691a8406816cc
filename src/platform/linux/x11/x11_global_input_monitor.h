#pragma once

#include "platform/global_input_monitor.h"

#include <cstdint>

class QSocketNotifier;
struct xcb_connection_t;

namespace tarvik::x11 {

// XInput 2 raw events selected on the root window: they reach every client that asks,
// whoever has the pointer grabbed, and nobody's input is taken. They come on a connection
// of our own, so that Qt's XInput selections on the root window are left as they are and
// motion never queues behind Qt's events. Raw events carry no position: the pointer is
// asked once per batch of events.
class X11GlobalInputMonitor final : public GlobalInputMonitor {
    Q_OBJECT
public:
    explicit X11GlobalInputMonitor(QObject* parent = nullptr);
    ~X11GlobalInputMonitor() override;

    void setWatchingButtons(bool on) override;
    void setWatchingMotion(bool on) override;
    bool reportsEveryChange() override { return openConnection(); }

private:
    bool openConnection();
    void select();
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    uint32_t root_ = 0;
    uint8_t xinputOpcode_ = 0;
    bool failed_ = false;
    bool buttons_ = false;
    bool motion_ = false;
    int motionHolders_ = 0;
    bool hasLastMotion_ = false;
    QPoint lastMotion_;
};

} // namespace tarvik::x11
