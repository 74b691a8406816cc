import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.NotchView

// One side of the top bar: the tabs on the left and the mini player with the settings
// button on the right while the notch is open or being revealed, faded and sharpened in
// by the reveal.
Item {
    id: root

    property bool isLeft: true
    property real scaleX: 1
    property real scaleY: 1
    property bool isScreenInFullscreen: false
    property bool revealing: false
    property real reveal: 1
    property NotchViewController controller: null

    readonly property PanelEnvironment env: Env.environment
    readonly property var tarvik: env ? env.tarvik : null
    readonly property int mode: tarvik ? tarvik.mode : 0
    readonly property int content: TopBarRules.sideContent(mode, revealing) // 0 empty, 1 open, 2 activity
    readonly property real nookCells: env ? env.nookWidgetsWidth : 0
    readonly property real trayCells: env ? env.traySettings.size.width.value : 0
    readonly property bool collapsed: TopBarRules.collapsed(mode, nookCells, trayCells)
    readonly property bool glass: env ? env.generalSettings.transluscent === true : true

    enabled: TopBarRules.sideTakesHits(env ? env.liveActivitiesSettings.interactive === true : true, mode)
    transform: Scale {
        origin.x: root.isLeft ? root.width : 0
        xScale: root.scaleX
        yScale: root.scaleY
    }

    Item {
        id: open
        anchors.fill: parent
        visible: root.content === 1
        opacity: root.reveal
        layer.enabled: root.reveal < 0.999
        layer.effect: FastBlur {
            radius: (1 - root.reveal) * 10
            transparentBorder: true
        }

        // Made the first time this side opens: a closed notch needs neither the tabs nor the
        // buttons, nor their types.
        PartLoader {
            anchors.fill: parent
            part: Qt.resolvedUrl(root.isLeft ? "TopBarTabsPart.qml" : "TopBarControlsPart.qml")
            host: root
            wanted: root.content === 1
        }
    }
}
