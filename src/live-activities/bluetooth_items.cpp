/*
 * Maps a Bluetooth moment to its symbol, colour and level text, and supplies a fallback device
 * symbol.
 */
#include "bluetooth_items.h"

namespace tarvik {

BluetoothMomentMark bluetoothMomentMark(BluetoothMoment moment, bool isConnecting, std::optional<int> percent)
{
    const QString green = QStringLiteral("green");
    switch (moment) {
    case BluetoothMoment::connected:
    case BluetoothMoment::disconnected:
        // isConnecting decides here, not the moment: connected with isConnecting false still gives
        // the red cross.
        return isConnecting ? BluetoothMomentMark{QStringLiteral("checkmark.circle.fill"), green, {}}
                            : BluetoothMomentMark{QStringLiteral("xmark.circle.fill"), QStringLiteral("red"), {}};
    case BluetoothMoment::caseCharging:
    case BluetoothMoment::budsCharging:
        // Tests for presence, not for zero: a level of 0 is drawn as "0%", and 72 gives "72%" with
        // an empty symbol.
        if (!percent)
            return {QStringLiteral("bolt.circle.fill"), green, {}};
        return {QString(), green, QString::number(*percent) + QLatin1Char('%')};
    case BluetoothMoment::caseCharged:
    case BluetoothMoment::budsCharged:
        return {QStringLiteral("battery.100percent"), green, {}};
    }
    return {};
}

QString bluetoothDeviceSymbol(const QString& currentDeviceIcon)
{
    return currentDeviceIcon.isEmpty() ? QStringLiteral("airpods") : currentDeviceIcon;
}

} // namespace tarvik
