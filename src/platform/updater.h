#pragma once

#include <QString>

namespace tarvik {

// The update framework's standard updater controller. Where no update framework exists
// the controller reports itself unavailable and never finds an update.
class Updater {
public:
    virtual ~Updater() = default;
    virtual bool isAvailable() const = 0;
    // Starts the updater (done once, before launching finishes).
    virtual void start() = 0;
    // Asks for a user-initiated check; from there on the framework leads the user.
    virtual void checkForUpdates() {}
};

} // namespace tarvik
