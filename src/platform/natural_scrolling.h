#pragma once

#include <QtGlobal>

#include <optional>

namespace tarvik {

// Whether an input device scrolls naturally, for platforms that hand over deltas that
// already follow the fingers without saying so. Asking may cost a round trip to the
// window system: ask once per gesture, not per event.
class NaturalScrolling {
public:
    virtual ~NaturalScrolling() = default;
    // None when the platform cannot tell: the event is believed.
    virtual std::optional<bool> enabled(qint64 deviceId) const = 0;
};

} // namespace tarvik
