/*
 * Keeps one sink per owner and runs the devices from the first registration to the last removal.
 * Frames go to sinks in registration order.
 */
#include "platform/touchpad_contacts.h"

#include <algorithm>

namespace tarvik {

void TouchpadContacts::addSink(const void* owner, Sink sink)
{
    for (Entry& e : sinks_) {
        if (e.owner == owner) {
            e.sink = std::move(sink);
            return;
        }
    }
    const bool first = sinks_.empty();
    sinks_.push_back({owner, std::move(sink)});
    // Started after the sink is stored, so `running()` already holds inside `startDevices`.
    if (first) startDevices();
}

void TouchpadContacts::removeSink(const void* owner)
{
    const auto gone = std::remove_if(sinks_.begin(), sinks_.end(), [owner](const Entry& e) { return e.owner == owner; });
    // An unknown owner must not stop the devices a second time.
    if (gone == sinks_.end()) return;
    sinks_.erase(gone, sinks_.end());
    if (sinks_.empty()) stopDevices();
}

void TouchpadContacts::deliver(const TouchpadFrame& frame)
{
    // A copy: a sink may change the list.
    std::vector<const void*> owners;
    for (const Entry& e : sinks_) owners.push_back(e.owner);
    for (const void* owner : owners) {
        // Looked up afresh, as an earlier sink may have removed this one.
        const auto it = std::find_if(sinks_.begin(), sinks_.end(), [owner](const Entry& e) { return e.owner == owner; });
        if (it == sinks_.end()) continue;
        // The copy stays alive if the sink removes itself.
        const Sink sink = it->sink;
        if (sink) sink(frame);
    }
}

} // namespace tarvik
