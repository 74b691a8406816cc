import QtQuick
import Tarvik.Notes
import Tarvik.UiKit

// A button of the introduction, drawn as a glass button of the enclosing group: 28 pt
// high, its label 13 pt medium, tinted blue when it is the page's forward action.
Item {
    id: root

    property string text
    property bool primary: false
    property real emphasis: 1.0
    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 28

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    GlassButtonChrome {
        anchors.fill: parent
        chromeHeight: 28
        tint: root.primary ? Qt.rgba(0, 0.478, 1, 0.6) : "transparent"
        pressed: mouse.pressed
        hitShape: true
        active: true
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Assets.nonShockingWhite
        opacity: root.emphasis
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        // The click target is the capsule.
        containmentMask: QtObject {
            function contains(point: point): bool {
                const r = root.height / 2
                const cx = Math.min(Math.max(point.x, r), root.width - r)
                const dx = point.x - cx, dy = point.y - r
                return dx * dx + dy * dy <= r * r
            }
        }
        onClicked: root.clicked()
    }
}
