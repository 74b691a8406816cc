#pragma once

#include <functional>

namespace tarvik {

class Scheduler;
class UserDefaults;

// What the introduction's QML-made objects are made with: the program's start-up installs
// it once (QML has nothing to hand them).
struct OnboardingServices {
    Scheduler* scheduler = nullptr;
    UserDefaults* store = nullptr;
    std::function<void()> haptic; // the level-change pattern, already silent when haptics are off
};
void installOnboardingServices(const OnboardingServices& services);
const OnboardingServices& onboardingServices();

} // namespace tarvik
