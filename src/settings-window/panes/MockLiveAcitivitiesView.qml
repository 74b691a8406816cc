import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The selected activity as it would stand beside a closed 184 × 32 notch over the desktop;
// it takes no input.
Item {
    id: mock

    property string element
    property QtObject picker
    property Item space
    property SettingsEnvironment env
    readonly property size notchSize: Qt.size(184, 32)
    readonly property real barHeight: notchSize.height > 64 / 3 ? notchSize.height : 32
    readonly property var media: env ? env.binding("mediaLiveActivitySettings").value : ({})
    readonly property var info: env ? env.metaInfo("liveActivity", element) : ({})

    implicitHeight: 100
    enabled: false
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "#1f2a44"
        clip: true
        ActualSizeCurrentWallpaperView {
            anchors.fill: parent
            wallpaper: mock.env && mock.env.wallpaper ? mock.env.wallpaper.currentWallpaperUrl : ""
        }
    }

    Rectangle {
        id: notch
        anchors.horizontalCenter: parent.horizontalCenter
        y: -1
        width: mock.notchSize.width + (mock.element === "timerExpired" ? 70 : 70)
        height: mock.barHeight
        radius: 10
        color: "black"

        Row {
            anchors.fill: parent
            Item {
                width: 35
                height: parent.height
                Rectangle {
                    visible: mock.element === "media"
                    anchors.fill: parent
                    anchors.margins: 6
                    radius: mock.media.albumCornerRadius || 5
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#ff9f0a" }
                        GradientStop { position: 1; color: "#bf5af2" }
                    }
                }
                Image {
                    visible: mock.element !== "media" && mock.element !== "timerExpired"
                    anchors.centerIn: parent
                    source: mock.info.symbol ? "qrc:/tarvik/symbols/" + mock.info.symbol + ".svg" : ""
                    sourceSize: Qt.size(16, 16)
                }
            }
            Item { width: mock.notchSize.width; height: parent.height }
            Item {
                width: 35
                height: parent.height
                Row {
                    visible: mock.element === "media"
                    anchors.centerIn: parent
                    spacing: 2
                    Repeater {
                        model: 4
                        Rectangle { width: 3; height: 6 + 4 * (index % 3); radius: 1.5; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
                Label {
                    visible: mock.element === "calendar" || mock.element === "batteryVisualizer" || mock.element === "tray"
                    anchors.centerIn: parent
                    font.pixelSize: 10
                    color: "white"
                    text: mock.element === "calendar"
                          ? "in " + (mock.env ? mock.env.binding("calendarLiveActivitySettings").value.preEventWindow : 15) + "m"
                          : mock.element === "tray" ? "0" : "—"
                }
            }
        }
    }
}
