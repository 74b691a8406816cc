/*
 * Puts libinput's natural scrolling property on a pointer device by hand and checks that it is
 * read back as on, off or unknown. No libinput driver is needed, because any slave pointer can
 * carry the property. The test begins by deleting it, so the unknown case comes before the two set
 * values.
 */
#include "platform/linux/x11/x11_natural_scrolling.h"
#include "x11_test_support.h"

#include <xcb/xinput.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

const char* const kProperty = "libinput Natural Scrolling Enabled";

// A slave pointer of the server; Xvfb has the XTEST one.
xcb_input_device_id_t slavePointer(const XConnection& x)
{
    XReply<xcb_input_xi_query_device_reply_t> r(
        xcb_input_xi_query_device_reply(x.get(), xcb_input_xi_query_device(x.get(), XCB_INPUT_DEVICE_ALL), nullptr),
        &std::free);
    if (!r)
        return 0;
    for (auto it = xcb_input_xi_query_device_infos_iterator(r.get()); it.rem; xcb_input_xi_device_info_next(&it))
        if (it.data->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER)
            return it.data->deviceid;
    return 0;
}

// Sets the property the way the libinput driver publishes it: one 8-bit integer.
void setDeviceProperty(const XConnection& x, xcb_input_device_id_t device, uint8_t value)
{
    const xcb_atom_t integer = x.atom("INTEGER");
    xcb_input_xi_change_property(x.get(), device, XCB_PROP_MODE_REPLACE, XCB_INPUT_PROPERTY_FORMAT_8_BITS,
                                 x.atom(kProperty), integer, 1, &value);
    xcb_flush(x.get());
}

} // namespace

class TestX11NaturalScrolling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheDeviceProperty();
};

void TestX11NaturalScrolling::readsTheDeviceProperty()
{
    XConnection x;
    const xcb_input_device_id_t device = slavePointer(x);
    // XInput reserves 0 for all devices and 1 for all master devices, so real ids start at 2. This
    // also catches the 0 returned when no slave pointer was found.
    QVERIFY(device >= 2);
    xcb_input_xi_delete_property(x.get(), device, x.atom(kProperty));
    xcb_flush(x.get());

    QCOMPARE(x11::naturalScrollingEnabled(device), std::nullopt); // no libinput property
    QCOMPARE(x11::naturalScrollingEnabled(0), std::nullopt);      // not one device

    setDeviceProperty(x, device, 1);
    // The write was flushed but not waited for, so the value is polled until the server has taken
    // it in.
    QTRY_COMPARE(x11::naturalScrollingEnabled(device), std::optional<bool>(true));
    // A property set to 0 must read as false, which is different from the empty result for a
    // missing one.
    setDeviceProperty(x, device, 0);
    QTRY_COMPARE(x11::naturalScrollingEnabled(device), std::optional<bool>(false));
    xcb_input_xi_delete_property(x.get(), device, x.atom(kProperty));
}

TARVIK_TEST_MAIN(TestX11NaturalScrolling)
#include "test_x11_natural_scrolling.moc"
