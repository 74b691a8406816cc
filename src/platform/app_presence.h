#pragma once

namespace tarvik {

// Whether the program shows as a regular application (with a dock/taskbar icon) or as an
// accessory. Desktops without such a switch implement it as a no-op.
class AppPresence {
public:
    enum class Policy { accessory, regular };
    virtual ~AppPresence() = default;
    virtual void setActivationPolicy(Policy policy) = 0;
    virtual Policy activationPolicy() const = 0;
};

} // namespace tarvik
