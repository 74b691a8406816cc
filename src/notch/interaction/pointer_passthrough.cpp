/*
 * Picks the click-through value to send from the pointer's zone, the value last sent and the
 * button state, and answers nothing when sending would only repeat it.
 */
#include "pointer_passthrough.h"

namespace tarvik {

std::optional<bool> decidePassthrough(PassthroughZone zone, bool current, bool buttonHeld, bool force)
{
    switch (zone) {
    case PassthroughZone::inside:
        if (force || current)
            return false;
        return std::nullopt;
    case PassthroughZone::outsideSticky:
        if (current)
            return force ? std::optional<bool>(true) : std::nullopt;
        // Clicks do not pass yet, so the buttons decide, as in the plain zone.
        break;
    case PassthroughZone::outsidePlain:
        break;
    }
    // With a button held and current false, wanted is false too, so nothing is sent and a drag
    // keeps reaching the panel.
    const bool wanted = !buttonHeld;
    if (force || wanted != current)
        return wanted;
    return std::nullopt;
}

} // namespace tarvik
