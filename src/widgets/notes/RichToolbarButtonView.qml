import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons
import Tarvik.Notes
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// One toolbar button in the look of its kind.
BounceButton {
    id: root
    required property string icon
    required property string tooltip
    required property RichToolbarStyle toolbarStyle
    property bool active: false
    property bool reduceMotion: false
    readonly property bool hovering: containsMouse

    width: toolbarStyle.size
    height: toolbarStyle.size

    ToolTip.visible: hovering && tooltip.length > 0
    ToolTip.delay: 600
    ToolTip.text: tooltip

    Item {
        id: face
        anchors.fill: parent
        scale: root.pressed && !root.reduceMotion && !root.toolbarStyle.glass ? 0.9 : 1
        Behavior on scale {
            enabled: !root.reduceMotion
            NumberAnimation { duration: Springs.duration("toolbarPressSpring"); easing: Springs.easing("toolbarPressSpring") }
        }

        Rectangle {
            anchors.fill: parent
            visible: !root.toolbarStyle.glass
            radius: root.toolbarStyle.cornerRadius
            color: root.toolbarStyle.hasMaterial ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            visible: !root.toolbarStyle.glass
            radius: root.toolbarStyle.cornerRadius
            color: root.toolbarStyle.background(root.hovering, root.active)
            Behavior on color { ColorAnimation { duration: 100; easing.type: Easing.InOutQuad } }
        }
        // In the glass look the button is one glass button of the toolbar's group, its icon
        // moving with the glass.
        GlassButtonChrome {
            anchors.fill: parent
            active: root.toolbarStyle.glass
            chromeHeight: root.toolbarStyle.size
            pressed: root.pressed
            hitShape: false
            cornerRadius: root.toolbarStyle.cornerRadius
            BounceOnTapModifier {
                anchors.centerIn: parent
                width: label.width
                height: label.height
                trigger: root.tapCount
                reduceMotion: root.reduceMotion
                SymbolReplace {
                    id: label
                    objectName: "label"
                    width: root.toolbarStyle.fontPixelSize * 1.2
                    height: width
                    symbol: root.icon
                    face: labelFace
                }
            }
        }
        // Brighter while pressed.
        Rectangle {
            anchors.fill: parent
            radius: root.toolbarStyle.cornerRadius
            color: Qt.rgba(1, 1, 1, root.pressed && !root.toolbarStyle.glass ? 0.08 : 0)
        }
    }

    // The symbol in the kind's weight over its soft shadow; a new symbol replaces the old.
    Component {
        id: labelFace
        Item {
            property string symbol
            SymbolImage {
                objectName: "labelShadow"
                anchors.fill: parent
                anchors.topMargin: 0.5
                anchors.bottomMargin: -0.5
                name: parent.symbol
                pointSize: root.toolbarStyle.fontPixelSize
                weight: root.toolbarStyle.fontWeight
                blur: 1.5
                color: Qt.rgba(0, 0, 0, 0.35)
            }
            SymbolImage {
                objectName: "labelSymbol"
                anchors.fill: parent
                name: parent.symbol
                pointSize: root.toolbarStyle.fontPixelSize
                weight: root.toolbarStyle.fontWeight
                color: root.toolbarStyle.foreground(root.active)
            }
        }
    }
}
