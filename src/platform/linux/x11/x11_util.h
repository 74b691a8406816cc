#pragma once

// Shared by the xcb backends only; nothing outside this folder includes xcb.

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

class QWindow;

namespace tarvik::x11 {

// A reply from xcb, freed with it.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's own connection, or null when the program does not run on X11. Requests about Qt's
// windows go through it so they are ordered with Qt's own requests on those windows.
xcb_connection_t* qtConnection();
// The name of the display Qt talks to, for opening a second connection to it.
QByteArray qtDisplayName();
// Root window of Qt's default X screen.
xcb_window_t qtRoot();
int qtScreenNumber();
// A connection of our own to that display, for events Qt's would not hand us, and the root of
// the screen the display names; null when it cannot be reached.
xcb_connection_t* connectToQtDisplay(xcb_window_t* root);

// Atoms are per server and the program talks to one, so one cache serves every connection.
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// 32-bit items of a property, empty when it is missing or of another type.
QList<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t type);

// Whether the window manager says it handles `hint` in _NET_SUPPORTED.
bool wmSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t hint);

// Asks the window manager to activate `window` as a pager would (source 2): the user asked
// for it, so focus-stealing prevention lets it through. `from` is the window active now.
void requestActiveWindow(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_window_t from);

} // namespace tarvik::x11
