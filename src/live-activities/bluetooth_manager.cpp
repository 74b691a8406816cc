#include "bluetooth_manager.h"

namespace tarvik {

BluetoothManager& BluetoothManager::shared()
{
    static auto* instance = new BluetoothManager;
    return *instance;
}

void BluetoothManager::start()
{
    if (setupStarted_)
        return;
    setupStarted_ = true;
    Q_EMIT setupStartedChanged();
}

} // namespace tarvik

namespace tarvik {

void BluetoothManager::handleOutputDeviceChange(const QString&, const QVariantMap&)
{
    // Which outputs count as a connected device is the device monitor's to decide.
}

} // namespace tarvik
