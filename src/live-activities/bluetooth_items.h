#pragma once

#include "live-activities/bluetooth_product.h"

#include <QString>

#include <optional>

namespace tarvik {

// The right half of the device activity: what happened, as a coloured symbol or, for a
// charge with a level, a bolt and the level.
struct BluetoothMomentMark {
    QString symbol;     // empty when the level text is drawn instead
    QString colorName;  // "green" or "red"
    QString percentText; // "7%" (no space); empty unless a charge level is shown

    bool operator==(const BluetoothMomentMark&) const = default;
};

BluetoothMomentMark bluetoothMomentMark(BluetoothMoment moment, bool isConnecting, std::optional<int> percent);

// The left half's symbol when no reel plays.
QString bluetoothDeviceSymbol(const QString& currentDeviceIcon);

} // namespace tarvik
