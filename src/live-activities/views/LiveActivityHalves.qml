import QtQuick
import Tarvik.Panel
import Tarvik.LiveActivities

// Both halves of the chosen live activity, each in its own column beside the notch,
// while the notch is closed and something may be shown.
Item {
    id: root

    property bool closed: true
    // The screen shows a fullscreen window: the cases hidden in fullscreen are left out.
    property bool fullscreen: false
    property QtObject activities: LiveActivities.activities
    // The album cover's flight: whether it may run, where the mini cover reports to, and
    // the space its frame is measured in.
    property bool canFly: false
    property QtObject coverFlight: null
    property Item flightSpace: null
    readonly property real columnWidth: 35
    readonly property bool shown: closed && activities !== null && activities.filteredActiveCount > 0
    // The notch grows by both columns while they are shown.
    readonly property real extraWidth: shown ? 2 * columnWidth : 0

    // The tray is read only while its case is shown.
    TrayFileCount {
        id: trayFiles
        tray: left.model.chosen === "tray" && root.Env.environment ? root.Env.environment.tray : null
    }

    LiveActivityView {
        id: left
        objectName: "liveActivityLeft"
        leftSide: true
        shown: root.shown
        canFly: root.canFly
        coverFlight: root.coverFlight
        flightSpace: root.flightSpace
        activities: root.activities
        fullscreen: root.fullscreen
        trayFileCount: trayFiles.count
        expiredLabels: LiveActivities.expiredLabels
        width: root.columnWidth
        height: parent.height
    }
    LiveActivityView {
        objectName: "liveActivityRight"
        leftSide: false
        shown: root.shown
        activities: root.activities
        fullscreen: root.fullscreen
        trayFileCount: trayFiles.count
        expiredLabels: LiveActivities.expiredLabels
        anchors.right: parent.right
        width: root.columnWidth
        height: parent.height
    }
}
