import QtQuick
import QtQuick.Controls.Fusion
import Tarvik.UiKit
import Tarvik.LiveActivities
import Tarvik.Panel
import Tarvik.SettingsWindow

// A copy of the closed notch's bar with the activity's own items left and right of the
// notch, fed with sample data and a frozen clock; it takes no input.
Item {
    id: bar

    property string activity
    property size notchSize: Qt.size(184, 32)
    property var media: ({})
    property var liveActivities: ({})
    property var calendarActivity: ({})
    readonly property real barHeight: notchSize.height > 64 / 3 ? notchSize.height : 32
    readonly property bool quickPeek: liveActivities.enableQuickPeek !== false
    readonly property var sampleReel: LiveActivities.bluetoothReel("airpods-pro-2nd-generation", "connected")

    implicitWidth: 35 + notchSize.width + 35
    implicitHeight: barHeight
    enabled: false

    PreviewBattery {
        id: battery
        monitor: LiveActivities.powerMonitor
    }
    TrayFileCount {
        id: trayFiles
        tray: bar.activity === "tray" && bar.Env.environment ? bar.Env.environment.tray : null
    }

    Row {
        anchors.fill: parent
        Loader {
            objectName: "mockLeft"
            width: 35
            height: bar.barHeight
            sourceComponent: {
                switch (bar.activity) {
                case "media": return albumCover
                case "tray": return trayIcon
                case "calendar": return eventIcon
                case "updateAvailable": return updateIcon
                case "bluetoothDevice": return bar.sampleReel.intro !== undefined ? reel : bluetoothIcon
                case "batteryVisualizer": return batteryIcon
                default: return null
                }
            }
        }
        Item { width: bar.notchSize.width; height: bar.barHeight }
        Loader {
            objectName: "mockRight"
            width: 35
            height: bar.barHeight
            sourceComponent: {
                switch (bar.activity) {
                case "media": return audioBars
                case "tray": return trayCount
                case "calendar": return eventTime
                case "updateAvailable": return updateButton
                case "bluetoothDevice": return bluetoothMark
                case "batteryVisualizer": return timeLeft
                default: return null
                }
            }
        }
    }

    // The sample album cover, with the media activity's corner radius.
    Component {
        id: albumCover
        Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: 6
                radius: bar.media.albumCornerRadius !== undefined ? bar.media.albumCornerRadius : 5
                gradient: Gradient {
                    GradientStop { position: 0; color: "#ff9f0a" }
                    GradientStop { position: 1; color: "#bf5af2" }
                }
            }
        }
    }
    // Playing, whatever plays on the system.
    Component {
        id: audioBars
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 2
                Repeater {
                    model: 4
                    Rectangle { width: 3; height: 6 + 4 * (index % 3); radius: 1.5; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
    Component { id: trayIcon; LiveActivityIconView { liveActivity: "tray" } }
    Component { id: trayCount; TrayFilesCountView { count: trayFiles.count; shownCount: 1 } }
    Component { id: eventIcon; LiveActivityIconView { liveActivity: "calendar" } }
    // The sample event starts exactly as far ahead as the activity comes up before it.
    Component {
        id: eventTime
        Item {
            Text {
                anchors.centerIn: parent
                text: "in " + (bar.calendarActivity.preEventWindow !== undefined ? bar.calendarActivity.preEventWindow : 15) + "m"
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: "white"
            }
        }
    }
    Component { id: updateIcon; UpdateAppIconView { enableQuickPeek: bar.quickPeek } }
    Component { id: updateButton; UpdateButtonIconView {} }
    Component {
        id: reel
        Item {
            BluetoothReelPlayer {
                anchors.fill: parent
                anchors.margins: 3
                intro: bar.sampleReel.intro
                loop: bar.sampleReel.loop
            }
        }
    }
    Component { id: bluetoothIcon; LiveActivityIconView { liveActivity: "bluetoothDevice" } }
    Component {
        id: bluetoothMark
        Item {
            BluetoothConnectDisconnectView {
                anchors.fill: parent
                anchors.topMargin: 6
            }
        }
    }
    Component {
        id: batteryIcon
        Item {
            LiveActivityIconView {
                anchors.fill: parent
                anchors.margins: 6
                liveActivity: "batteryVisualizer"
            }
        }
    }
    Component {
        id: timeLeft
        TimeLeftView {
            percentage: battery.percentage
            charging: battery.charging
            minutesUntilEmpty: battery.minutesUntilEmpty
        }
    }
}
