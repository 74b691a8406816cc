import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// Live activities: a General tab and the activities to customise, kept alive.
InnerTabsPane {
    id: pane

    tabsHeight: 642
    tabs: [
        { title: "General", systemImage: "gear", content: generalTab },
        { title: "Customize activities", systemImage: "square.stack", content: customizeTab }
    ]

    // The previews show the desktop as it is when the pane comes on screen.
    PanePresence {
        onAppeared: if (pane.env && pane.env.wallpaper) pane.env.wallpaper.refresh()
    }

    Component {
        id: generalTab
        LiveActivitiesGeneralSettingsTabView { env: pane.env }
    }
    Component {
        id: customizeTab
        MultipleSettingsPicker {
            env: pane.env
            kind: "liveActivity"
            elements: ["media", "tray", "calendar", "updateAvailable", "bluetoothDevice", "batteryVisualizer"]
            catalogue: ["media", "tray", "calendar", "updateAvailable", "bluetoothDevice", "batteryVisualizer", "timerExpired"]
            bindingKey: "liveActivitiesSettings"
            field: "enabledLiveActivities"
            setForm: true
            live: false
            previewContent: Component { MockLiveAcitivitiesView {} }
            settingsContent: Component {
                Loader {
                    property string element
                    property SettingsEnvironment env
                    sourceComponent: {
                        switch (element) {
                        case "media": return mediaSettings
                        case "tray": return noOptions
                        case "calendar": return calendarSettings
                        case "bluetoothDevice": return bluetoothSettings
                        case "batteryVisualizer": return batterySettings
                        default: return emptySettings
                        }
                    }
                    onLoaded: item.env = Qt.binding(() => env)
                }
            }
        }
    }
    Component { id: mediaSettings; MediaLiveAcitivitySettingsView {} }
    Component { id: noOptions; NoOptionsSettingsView {} }
    Component { id: calendarSettings; CalendarLiveActivitySettingsView {} }
    Component { id: bluetoothSettings; BluetoothLiveActivitySettingsView {} }
    Component { id: batterySettings; BatteryLiveActivitySettingsView {} }
    Component { id: emptySettings; Item { property SettingsEnvironment env } }
}
