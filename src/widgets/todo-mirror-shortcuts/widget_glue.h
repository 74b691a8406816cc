#pragma once

#include <functional>

namespace tarvik {

class Haptics;
class Scheduler;
class UserDefaults;

// What the widgets' QML-made objects are made with, since QML has nothing to hand them:
// the program's start-up installs it once.
struct WidgetServices {
    Scheduler* scheduler = nullptr;
    Haptics* haptics = nullptr;
    UserDefaults* defaults = nullptr;
};
void installWidgetServices(const WidgetServices& services);

// The installed scheduler and settings store, and the haptic that respects the user's
// switch (read from an in-memory mirror of the general settings).
Scheduler* defaultWidgetScheduler();
UserDefaults* defaultWidgetStore();
std::function<void()> defaultWidgetHaptic();

} // namespace tarvik
