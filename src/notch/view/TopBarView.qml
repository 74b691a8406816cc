import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.NotchView
import Tarvik.LiveActivities

// The band along the notch's top edge: its two sides around a notch-wide gap, the pan
// arrows behind them, and the quick peeks under it.
Column {
    id: root

    property int panGestureCounter
    property real scaleX: 1
    property real scaleY: 1
    property var panPadding
    property var horizontalPanPadding
    property bool isHidden: false
    property bool isDisabledDueToFullscreen: false
    property bool isScrubbing: false
    property real reveal: 1
    property bool showsQuickPeeks: false
    property NotchViewController controller: null

    readonly property PanelEnvironment env: Env.environment
    readonly property var tarvik: env ? env.tarvik : null
    readonly property int mode: tarvik ? tarvik.mode : 0
    readonly property bool closed: mode === 0
    readonly property real notchHeight: env ? env.notchSize.height : 0
    readonly property bool anyActivity: LiveActivities.activities !== null
                                        && LiveActivities.activities.filteredActiveCount > 0
    readonly property size handleSize: TopBarRules.handleSize(env ? env.generalSettings : undefined)
    readonly property real barHeight: TopBarRules.barHeight(notchHeight, isDisabledDueToFullscreen, closed,
                                                            handleSize.height)
    readonly property bool barHidden: TopBarRules.barHidden(isHidden, notchHeight, closed, anyActivity,
                                                            env ? env.liveActivitiesSettings.hiddenInNonNotchedScreens === true
                                                                : false)
    readonly property bool revealing: reveal > 0 || isScrubbing
    readonly property bool opened: !closed || revealing
    readonly property bool showsSides: TopBarRules.showsSides(isHidden, revealing, isDisabledDueToFullscreen, closed)
    readonly property bool showsSpacer: TopBarRules.showsSpacer(isHidden, closed, anyActivity)
    readonly property var quickPeekList: tarvik ? tarvik._quickPeek : undefined

    spacing: 0

    Item {
        id: bar
        objectName: "topBarBand"
        visible: !root.barHidden
        width: root.width
        height: TopBarRules.bandHeight(root.notchHeight, root.barHeight, root.opened)
        z: 1

        readonly property real sideWidth: Math.max(0, (width - spacer.implicitWidth) / 2)

        // Behind the sides: the pan arrows of the closed notch.
        Row {
            anchors.fill: parent
            TopBarBackgroundView {
                isLeft: true
                width: bar.sideWidth
                height: bar.height
                panGestureCounter: root.panGestureCounter
                scaleX: root.scaleX
                scaleY: root.scaleY
                panPadding: root.panPadding
                horizontalPanPadding: root.horizontalPanPadding
            }
            Item { width: spacer.implicitWidth; height: 1 }
            TopBarBackgroundView {
                isLeft: false
                width: bar.sideWidth
                height: bar.height
                panGestureCounter: root.panGestureCounter
                scaleX: root.scaleX
                scaleY: root.scaleY
                panPadding: root.panPadding
                horizontalPanPadding: root.horizontalPanPadding
            }
        }

        Row {
            anchors.fill: parent
            TopBarContentView {
                objectName: "topBarLeft"
                isLeft: true
                visible: root.showsSides
                width: bar.sideWidth
                height: bar.height
                scaleX: root.scaleX
                scaleY: root.scaleY
                isScreenInFullscreen: root.isDisabledDueToFullscreen
                revealing: root.revealing
                reveal: root.opened ? root.reveal : 1
                controller: root.controller
            }
            TopBarSpacerView {
                id: spacer
                width: implicitWidth
                height: root.barHeight
                opacity: root.showsSpacer ? 1 : 0
            }
            TopBarContentView {
                objectName: "topBarRight"
                isLeft: false
                visible: root.showsSides
                width: bar.sideWidth
                height: bar.height
                scaleX: root.scaleX
                scaleY: root.scaleY
                isScreenInFullscreen: root.isDisabledDueToFullscreen
                revealing: root.revealing
                reveal: root.opened ? root.reveal : 1
                controller: root.controller
            }
        }
    }

    ScaleAndBlurEffect {
        id: peeksPresence
        objectName: "quickPeeks"
        isActive: root.showsQuickPeeks && root.quickPeekList !== undefined
        blur: 15
        anchor: root.quickPeekList && root.quickPeekList.length > 0 ? root.quickPeekList[0].anchor : Qt.point(0, 0)
        anchors.horizontalCenter: parent.horizontalCenter
        width: peeks.implicitWidth
        height: isActive ? peeks.implicitHeight : 0
        PartLoader {
            id: peeks
            part: Qt.resolvedUrl("QuickPeeksPart.qml")
            host: root
            wanted: peeksPresence.isActive
        }
    }
}
