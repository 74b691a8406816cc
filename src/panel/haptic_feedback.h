#pragma once

#include <memory>

namespace tarvik {

class Haptics;
class UserDefaults;
struct GeneralSettings;
template <class T>
class InMemoryDefault;

// The one haptic pattern, played unless the user switched haptics off. The switch is
// read from an in-memory mirror of the store, so a change applies from the next action.
class HapticFeedback {
public:
    // Without `haptics` nothing is ever played.
    HapticFeedback(Haptics* haptics, UserDefaults& store);
    ~HapticFeedback();
    HapticFeedback(const HapticFeedback&) = delete;
    HapticFeedback& operator=(const HapticFeedback&) = delete;

    void perform() const;
    bool disabled() const;

private:
    Haptics* haptics_;
    std::unique_ptr<InMemoryDefault<GeneralSettings>> settings_;
};

} // namespace tarvik
