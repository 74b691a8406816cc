#pragma once

#include <functional>

namespace tarvik {

// The program's access to Bluetooth.
class BluetoothAccess {
public:
    enum class Authorization { notDetermined, restricted, denied, allowedAlways };
    virtual ~BluetoothAccess() = default;
    // Answers (possibly later, on the GUI thread) the current authorization.
    virtual void queryAuthorization(std::function<void(Authorization)> answer) = 0;
};

} // namespace tarvik
