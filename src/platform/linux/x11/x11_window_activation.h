#pragma once

#include <QtGlobal>

namespace tarvik::x11 {

// Brings forward a top-level window of the process `pid` (by _NET_WM_PID): through the
// window manager when it handles _NET_ACTIVE_WINDOW, else by raising and focusing it.
// False when the process shows no window or the program does not run on X11.
bool activateWindowOfProcess(qint32 pid);

} // namespace tarvik::x11
