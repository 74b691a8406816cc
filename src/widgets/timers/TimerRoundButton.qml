import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.GlassButtons

// A round glass button of the timer widget with one symbol, which bounces when clicked;
// its clickable capsule reaches `hitOutset` beyond the chrome.
Item {
    id: root

    property url icon
    property string glyph
    property color iconColor: Qt.rgba(1, 1, 1, 0.7)
    property real iconSize: 11
    property real size: 20
    property real hitOutset: 2
    property color tint: "transparent"
    signal clicked()

    width: size
    height: size

    GlassButtonChrome {
        anchors.fill: parent
        chromeHeight: root.size
        pressed: press.pressed
        hitShape: false
        tint: root.tint

        Item {
            id: face
            anchors.centerIn: parent
            width: root.iconSize
            height: root.iconSize
            scale: press.pressed ? 0.9 : 1
            Behavior on scale { NumberAnimation { duration: 120 } }
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: face; property: "scale"; to: 1.2; duration: 90; easing.type: Easing.OutQuad }
                NumberAnimation { target: face; property: "scale"; to: 1; duration: 160; easing.type: Easing.OutBack }
            }
            Image {
                id: image
                anchors.fill: parent
                source: root.icon
                sourceSize: Qt.size(root.iconSize * 2, root.iconSize * 2)
                visible: false
            }
            ColorOverlay {
                anchors.fill: parent
                source: image
                color: root.iconColor
                visible: root.icon.toString() !== ""
            }
            Text {
                anchors.centerIn: parent
                visible: root.glyph !== ""
                text: root.glyph
                textFormat: Text.PlainText
                font.pixelSize: root.iconSize
                font.bold: true
                color: root.iconColor
            }
        }
    }
    MouseArea {
        id: press
        anchors.fill: parent
        anchors.margins: -root.hitOutset
        enabled: root.enabled
        onClicked: {
            bounce.restart()
            root.clicked()
        }
    }
}
