import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.LiveActivities

// One half of the chosen live activity beside the closed notch: the item its model
// names for this side, entering and leaving with its transition.
Item {
    id: root

    required property bool leftSide
    // Whether the notch shows live activities now (closed).
    property bool shown: true
    property QtObject activities: LiveActivities.activities
    property QtObject selection: LiveActivities.selection
    property QtObject powerMonitor: LiveActivities.powerMonitor
    property bool fullscreen: false
    property bool canFly: false
    property QtObject coverFlight: null
    property Item flightSpace: null
    property var expiredLabels: []
    property int trayFileCount: 0

    readonly property alias model: half
    readonly property PanelEnvironment env: Env.environment
    readonly property bool present: shown && half.item !== ""
    readonly property string springName: Springs.notchSpring(env ? env.generalSettings.transluscent : true)

    LiveActivityHalfModel {
        id: half
        left: root.leftSide
        activities: root.activities
        selection: root.selection
        powerMonitor: root.powerMonitor
        environment: root.env
        fullscreen: root.fullscreen
        canFly: root.canFly
        expiredLabels: root.expiredLabels
    }

    ScaleAndBlurEffect {
        id: stack
        objectName: "liveActivityStack"
        anchors.fill: parent
        blur: 24
        progress: root.present ? 1 : 0
        // The media cover of the left half flies instead while it can.
        Behavior on progress {
            enabled: !half.identityTransition && root.activities && root.activities.lastAnimation.animated
            NumberAnimation { duration: Springs.duration(root.springName); easing: Springs.easing(root.springName) }
        }

        Loader {
            id: content
            objectName: "liveActivityContent"
            anchors.fill: parent
            // The last item stays while its half leaves.
            property string item: ""
            property string chosen: ""
            Binding on item { when: root.present; value: half.item; restoreMode: Binding.RestoreNone }
            Binding on chosen { when: root.present; value: half.chosen; restoreMode: Binding.RestoreNone }
            // Items drawn by views of their own modules are made from their own files when
            // first shown: a notch showing no media, event, update or Bluetooth item loads none
            // of those views.
            readonly property var parts: ({
                miniAlbumCover: "MiniAlbumCoverPart.qml",
                audioAnimation: "AudioAnimationPart.qml",
                eventIcon: "EventIconPart.qml",
                eventTime: "EventTimePart.qml",
                updateAppIcon: "UpdateAppIconPart.qml",
                updateButtonIcon: "UpdateButtonIconPart.qml"
            })
            // These take nothing from the half.
            readonly property var views: ({
                bluetoothDeviceIcon: "BluetoothDeviceIconView.qml",
                bluetoothConnectDisconnect: "BluetoothConnectDisconnectView.qml"
            })
            property string madeFrom: ""
            function inline(name) {
                switch (name) {
                case "icon": return iconItem
                case "trayFilesCount": return trayItem
                case "expiredLabel": return labelItem
                case "batteryIcon": return batteryIconItem
                case "timeLeft": return timeLeftItem
                case "spacer": return spacerItem
                default: return null
                }
            }
            function follow() {
                const file = parts[item] || views[item] || ""
                if (file === "") {
                    madeFrom = ""
                    sourceComponent = inline(item)
                } else if (file !== madeFrom) {
                    madeFrom = file
                    if (parts[item])
                        setSource(Qt.resolvedUrl(file), {host: root})
                    else
                        setSource(Qt.resolvedUrl(file))
                }
            }
            onItemChanged: follow()
            Component.onCompleted: follow()
        }
    }

    Component {
        id: spacerItem
        Item {}
    }
    Component {
        id: iconItem
        LiveActivityIconView { liveActivity: content.chosen }
    }
    Component {
        id: trayItem
        TrayFilesCountView {
            count: root.trayFileCount
            shownCount: root.activities ? root.activities.filteredActiveCount : 0
        }
    }
    Component {
        id: labelItem
        Item {
            Text {
                objectName: "expiredLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: half.label
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }
    Component {
        id: batteryIconItem
        BatteryIconView {
            objectName: "batteryIcon"
            readonly property var status: half.batteryStatus
            percentage: status ? status.percentage : -1
            charging: status ? status.isCharging : false
            ringInset: 5.5
        }
    }
    Component {
        id: timeLeftItem
        TimeLeftView {
            objectName: "timeLeft"
            readonly property var status: half.batteryStatus
            percentage: status ? status.percentage : -1
            charging: status ? status.isCharging : false
            minutesUntilEmpty: status ? status.minutesUntilEmpty : -1
        }
    }
}
