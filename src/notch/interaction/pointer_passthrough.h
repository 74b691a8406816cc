#pragma once

#include <optional>

namespace tarvik {

// Where the pointer stands for the click-through decision of a panel.
enum class PassthroughZone {
    inside,        // over something the panel takes clicks on
    outsideSticky, // outside an open or introduction panel: once clicks pass, they keep passing
    outsidePlain,  // outside the closed notch: follows the buttons
};

// The click-through value to send, or none when nothing is to be sent. `current` is the
// value last sent; `buttonHeld` whether any mouse button is down anywhere. A press that
// began on the panel keeps it receiving until the release; `force` re-sends an unchanged
// value.
std::optional<bool> decidePassthrough(PassthroughZone zone, bool current, bool buttonHeld, bool force);

} // namespace tarvik
