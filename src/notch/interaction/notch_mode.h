#pragma once

#include <QObject>

namespace tarvik {

namespace notch {
Q_NAMESPACE

// What a notch panel shows: the closed notch, one of its two open pages, or the page a
// file drag opened.
enum class Mode { closed, nook, tray, dragging };
Q_ENUM_NS(Mode)
} // namespace notch

using NotchMode = notch::Mode;

} // namespace tarvik
