#pragma once

#include <QPointF>

#include <functional>
#include <vector>

namespace tarvik {

// One frame of touchpad contacts: the touching fingers' positions (normalised device
// coordinates) and the single-finger pressure, 0 when unknown.
struct TouchpadFrame {
    std::vector<QPointF> fingers;
    double pressure = 0.0;
};

// Raw touchpad contacts, shared by every view that wants them. The devices run while at
// least one sink is registered; frames arrive on the GUI thread. This base has no devices:
// X11 clients get no raw contacts, so the program's reader delivers nothing.
class TouchpadContacts {
public:
    using Sink = std::function<void(const TouchpadFrame&)>;

    virtual ~TouchpadContacts() = default;

    // Registers or replaces the sink of `owner`.
    void addSink(const void* owner, Sink sink);
    void removeSink(const void* owner);
    bool running() const { return !sinks_.empty(); }

protected:
    // Hands one frame to every sink; a sink may remove itself or others.
    void deliver(const TouchpadFrame& frame);
    virtual void startDevices() {}
    virtual void stopDevices() {}

private:
    struct Entry {
        const void* owner;
        Sink sink;
    };
    std::vector<Entry> sinks_;
};

} // namespace tarvik
