#pragma once

#include "platform/natural_scrolling.h"

#include <QtGlobal>

#include <optional>

namespace tarvik::x11 {

// Whether the X input device `deviceId` (a pointing device's `systemId()` on X11) scrolls
// naturally, by its "libinput Natural Scrolling Enabled" property. The X server then hands
// over deltas that already follow the fingers, yet Qt never marks them inverted. None when
// the device has no such property or the program does not run on X11. One round trip to
// the server: ask once per gesture, not per event.
std::optional<bool> naturalScrollingEnabled(qint64 deviceId);

// The same, as the platform service.
class X11NaturalScrolling final : public NaturalScrolling {
public:
    std::optional<bool> enabled(qint64 deviceId) const override { return naturalScrollingEnabled(deviceId); }
};

} // namespace tarvik::x11
