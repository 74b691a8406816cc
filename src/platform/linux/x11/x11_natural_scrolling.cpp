/*
 * Reads one device property with a blocking request on Qt's connection and gives nullopt, not
 * false, when the setting can't be learned, so a caller can tell "off" from "unknown".
 */
#include "x11_natural_scrolling.h"

#include "x11_util.h"

#include <xcb/xinput.h>

#include <cstdlib>
#include <memory>

namespace tarvik::x11 {

std::optional<bool> naturalScrollingEnabled(qint64 deviceId)
{
    xcb_connection_t* c = qtConnection();
    // Device ids are 16-bit; 0 and 1 stand for all devices and all master devices.
    if (!c || deviceId < 2 || deviceId > 0xffff)
        return std::nullopt;
    const xcb_atom_t property = atom(c, "libinput Natural Scrolling Enabled");
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie =
        xcb_input_xi_get_property(c, xcb_input_device_id_t(deviceId), 0, property, XCB_ATOM_ANY, 0, 1);
    std::unique_ptr<xcb_input_xi_get_property_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_get_property_reply(c, cookie, nullptr), &std::free);
    // A device without the property shows up here as type None: `atom` creates a missing name on
    // the server, so the test above catches just a failed request.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->num_items < 1 || reply->format != 8)
        return std::nullopt;
    return *static_cast<const uint8_t*>(xcb_input_xi_get_property_items(reply.get())) != 0;
}

} // namespace tarvik::x11
