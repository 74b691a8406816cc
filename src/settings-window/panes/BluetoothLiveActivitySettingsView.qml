import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The Bluetooth activity has no options: how devices are recognised, and whether the
// activity is on.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property var enabledKinds: env ? (env.binding("liveActivitiesSettings").value.enabledLiveActivities || []) : []

    contentWidth: 520

    SettingsSection {
        ColumnLayout {
            spacing: 10
            SettingsDescription {
                visible: view.enabledKinds.indexOf("bluetoothDevice") < 0
                horizontalAlignment: Text.AlignHCenter
                text: "Turn on the Bluetooth activity above to preview it in the notch."
            }
            SettingsDescription {
                horizontalAlignment: Text.AlignHCenter
                text: "AirPods and Beats are recognised by product ID (or name) when they connect. Charging is inferred from rising battery levels. A HomePod plays when it becomes the sound output."
            }
        }
    }
}
