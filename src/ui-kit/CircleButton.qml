import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Tarvik.GlassButtons
import Tarvik.UiKit

// A 27 × 27 round button with one symbol: a background that shows on hover, a label that
// shrinks while pressed, an optional rest at 75 % opacity and a spin on each press. In the
// glass look it is a glass button over a soft shadow instead.
T.AbstractButton {
    id: root

    // The symbol (`icon` is the button's own).
    property string iconName: ""
    property real iconSize: 13
    property bool fade: false
    property color bgColor: Qt.rgba(1, 1, 1, 0.15)
    property bool glass: false
    // Reach of the click area beyond each edge.
    property real hitTop: 0
    property real hitLeading: 0
    property real hitBottom: 0
    property real hitTrailing: 0
    property bool spinsOnPress: false
    property bool reduceMotion: false
    property int pressTick: 0

    implicitWidth: 27
    implicitHeight: 27
    hoverEnabled: true
    containmentMask: OutsetMask {
        target: root
        top: root.hitTop
        leading: root.hitLeading
        bottom: root.hitBottom
        trailing: root.hitTrailing
        cornerRadius: 13.5
    }

    onClicked: pressTick += 1
    // The glass chrome in the label shows the press.
    GlassButtonGroup.pressed: root.glass ? root.down : undefined

    background: Rectangle {
        radius: 13.5
        color: root.bgColor
        opacity: root.glass ? 0 : (root.hovered ? 1 : 0)
        Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
    }

    contentItem: Item {
        scale: !root.glass && root.down ? 0.85 : 1
        Behavior on scale { SpringAnimation { spring: 5; damping: 0.5 } }
        // Glass look: a soft shadow a point below the glass.
        Rectangle {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 1
            width: 27
            height: 27
            radius: 13.5
            color: Qt.rgba(0, 0, 0, 0.4)
            visible: root.glass
            layer.enabled: root.glass
            layer.effect: GaussianBlur { radius: 4; samples: 9; transparentBorder: true }
        }
        GlassButtonChrome {
            anchors.centerIn: parent
            width: 27
            height: 27
            chromeHeight: 27
            hitShape: false
            active: root.glass
            Image {
                id: symbol
                anchors.centerIn: parent
                width: root.iconSize
                height: root.iconSize
                source: root.iconName ? "qrc:/tarvik/symbols/" + root.iconName + ".svg" : ""
                opacity: ViewKit.circleSymbolOpacity(root.fade, root.hovered)
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                RotationAnimation on rotation {
                    id: spin
                    running: false
                    from: 0
                    to: 360
                    duration: 450
                }
            }
        }
        Connections {
            target: root
            function onPressTickChanged() {
                if (ViewKit.circleButtonSpins(root.spinsOnPress, root.reduceMotion))
                    spin.restart()
            }
        }
    }
}
