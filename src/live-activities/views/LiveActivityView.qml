import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.LiveActivities
import Tarvik.Media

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
            sourceComponent: {
                switch (item) {
                case "icon": return iconItem
                case "trayFilesCount": return trayItem
                case "expiredLabel": return labelItem
                case "updateAppIcon": return updateIconItem
                case "updateButtonIcon": return updateButtonItem
                case "bluetoothDeviceIcon": return bluetoothIconItem
                case "bluetoothConnectDisconnect": return bluetoothMarkItem
                case "batteryIcon": return batteryIconItem
                case "timeLeft": return timeLeftItem
                case "miniAlbumCover": return miniAlbumCoverItem
                case "audioAnimation": return audioAnimationItem
                case "eventIcon": return eventIconItem
                case "eventTime": return eventTimeItem
                case "spacer": return spacerItem
                default: return null
                }
            }
        }
    }

    Component {
        id: miniAlbumCoverItem
        MiniAlbumCoverView {
            enableQuickPeek: half.itemQuickPeek
            quickPeekEvent: root.env ? root.env.liveActivitiesSettings.quickPeekEvent : false
            albumCornerRadius: root.env ? root.env.mediaLiveActivitySettings.albumCornerRadius : 5
            canFly: root.canFly
            coverFlight: root.coverFlight
            flightSpace: root.flightSpace
            shown: root.present
        }
    }
    Component {
        id: audioAnimationItem
        AudioAnimationView {
            objectName: "audioAnimation"
            settings: root.env ? root.env.mediaLiveActivitySettings : ({})
            reduceMotion: root.env ? root.env.reduceMotion : false
        }
    }
    Component {
        id: eventIconItem
        EventIconView {
            event: half.event
            enableQuickPeek: half.itemQuickPeek
        }
    }
    Component {
        id: eventTimeItem
        EventTimeView {
            event: half.event
            enableQuickPeek: half.itemQuickPeek
            showEventTimeLapsed: root.env ? root.env.calendarLiveActivitySettings.showEventTimeLapsed : false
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
        id: updateIconItem
        UpdateAppIconView { enableQuickPeek: half.itemQuickPeek; activities: root.activities }
    }
    Component {
        id: updateButtonItem
        UpdateButtonIconView { activities: root.activities }
    }
    Component {
        id: bluetoothIconItem
        BluetoothDeviceIconView {}
    }
    Component {
        id: bluetoothMarkItem
        BluetoothConnectDisconnectView {}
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
