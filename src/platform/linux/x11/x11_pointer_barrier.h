#pragma once

#include "platform/pointer_barrier.h"

#include <cstdint>

struct xcb_connection_t;

namespace tarvik::x11 {

// An XFixes pointer barrier on a connection of its own, opened on the first raise: the
// barrier requests need XFixes 5 negotiated on the connection that sends them, which Qt's
// connection may not have done. Any failure leaves no barrier and says so only by the
// answer of `raise`.
class X11PointerBarrier final : public PointerBarrier {
public:
    X11PointerBarrier();
    ~X11PointerBarrier() override;
    X11PointerBarrier(const X11PointerBarrier&) = delete;
    X11PointerBarrier& operator=(const X11PointerBarrier&) = delete;

    bool raise(double minX, double maxX, double y) override;
    void lower() override;

private:
    bool connect();

    xcb_connection_t* c_ = nullptr;
    uint32_t root_ = 0;
    uint32_t barrier_ = 0; // 0: none stands
    bool unusable_ = false; // no X server or no XFixes 5: never try again
};

} // namespace tarvik::x11
