import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The selected activity as it would stand beside a closed 184 × 32 notch over the desktop,
// whether or not it is enabled; it takes no input.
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

    // The notch outline behind the bar, moved 1 pt up; the bar draws the activity's items.
    Rectangle {
        id: notch
        anchors.horizontalCenter: parent.horizontalCenter
        y: -1
        width: topBar.implicitWidth
        height: mock.barHeight + 1
        radius: 10
        color: "black"
        clip: true
        MockTopBar {
            id: topBar
            objectName: "mockTopBar"
            y: 1
            width: parent.width
            height: mock.barHeight
            activity: mock.element
            notchSize: mock.notchSize
            media: mock.media
            liveActivities: mock.env ? mock.env.binding("liveActivitiesSettings").value : ({})
            calendarActivity: mock.env ? mock.env.binding("calendarLiveActivitySettings").value : ({})
        }
    }
}
