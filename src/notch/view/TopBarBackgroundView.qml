import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.NotchView

// Behind one side of the closed bar: the arrow that follows a sideways stretch and jumps
// once per media pan toward its side.
Item {
    id: root

    property bool isLeft: true
    property int panGestureCounter
    property real scaleX: 1
    property real scaleY: 1
    property var panPadding
    property var horizontalPanPadding

    readonly property PanelEnvironment env: Env.environment
    readonly property var gestures: env ? env.gestureControlSettings : undefined
    readonly property bool closed: env && env.tarvik ? env.tarvik.mode === 0 : true

    transform: Scale {
        origin.x: root.isLeft ? root.width : 0
        xScale: root.scaleX
        yScale: root.scaleY
    }

    ScaleAndBlurEffect {
        isActive: root.closed
        blur: 30
        anchor: Qt.point(root.isLeft ? 1 : 0, 0.5)
        width: Math.min(35, root.width)
        height: root.height
        x: root.isLeft ? 0 : root.width - width

        ArrowForPanningView {
            anchors.fill: parent
            stretch: TopBarRules.arrowStretch(root.isLeft, root.horizontalPanPadding, root.panPadding,
                                              root.gestures ? root.gestures.controlMedia === true : true)
            isRight: !root.isLeft
            inverted: root.gestures ? root.gestures.invertMediaGestures === true : false
            counter: root.panGestureCounter
        }
    }
}
