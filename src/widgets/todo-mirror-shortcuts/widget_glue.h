#pragma once

#include <functional>

namespace tarvik {

class Scheduler;

// What the widgets' QML-made objects use when nothing else was given: the installed
// scheduler, and the haptic that respects the user's switch (read from an in-memory
// mirror of the general settings).
Scheduler* defaultWidgetScheduler();
std::function<void()> defaultWidgetHaptic();

} // namespace tarvik
