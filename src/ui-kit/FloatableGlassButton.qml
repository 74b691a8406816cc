import QtQuick
import QtQuick.Controls

// A button floating as a glass slab: its label padded on both sides, framed to `height`
// and to `fixedWidth` when one is given (else as wide as the padded label).
AbstractButton {
    id: root

    property real buttonHeight: 32
    property real fixedWidth: -1

    horizontalPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitWidth: fixedWidth >= 0 ? fixedWidth : implicitContentWidth + 2 * horizontalPadding
    implicitHeight: buttonHeight

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    // The glass chrome's place: a translucent slab that darkens while pressed.
    background: Rectangle {
        radius: Math.min(height / 2, 16)
        color: Qt.rgba(1, 1, 1, root.pressed ? 0.26 : 0.16)
        border.color: Qt.rgba(1, 1, 1, 0.22)
        border.width: 0.5
    }
}
