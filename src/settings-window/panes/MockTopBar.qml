import QtQuick
import QtQuick.Controls.Fusion
import Tarvik.UiKit
import Tarvik.LiveActivities
import Tarvik.Panel
import Tarvik.Media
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

    // The frozen moment and the sample event; the calendar items read its clock.
    PreviewSamples {
        id: samples
        minutesAhead: bar.calendarActivity.preEventWindow !== undefined ? bar.calendarActivity.preEventWindow : 15
    }
    // The playing animation runs only while the preview is on screen.
    PanePresence { id: presence; anchors.fill: parent }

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
            AlbumCoverView {
                objectName: "mockAlbumCover"
                anchors.fill: parent
                anchors.margins: 6
                artworkId: "sample-album"
                artwork: samples.albumArt
                cornerRadius: bar.media.albumCornerRadius !== undefined ? bar.media.albumCornerRadius : 5
            }
        }
    }
    // Playing, whatever plays on the system.
    Component {
        id: audioBars
        AudioAnimationView {
            objectName: "mockAudioAnimation"
            altIsPlaying: presence.shown
            settings: bar.media
        }
    }
    Component { id: trayIcon; LiveActivityIconView { liveActivity: "tray" } }
    Component { id: trayCount; TrayFilesCountView { count: trayFiles.count; shownCount: 1 } }
    // The sample event, exactly as far ahead as the activity comes up before it.
    Component {
        id: eventIcon
        EnvironmentScope {
            environment: samples.environment
            EventIconView {
                objectName: "mockEventIcon"
                anchors.fill: parent
                event: samples.event
                enableQuickPeek: bar.quickPeek
            }
        }
    }
    Component {
        id: eventTime
        EnvironmentScope {
            environment: samples.environment
            EventTimeView {
                objectName: "mockEventTime"
                anchors.fill: parent
                event: samples.event
                enableQuickPeek: bar.quickPeek
                showEventTimeLapsed: bar.calendarActivity.showEventTimeLapsed === true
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
