import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

// A text button drawn as a frosted capsule tinted from the palette's button text, so it
// reads on light and dark surfaces: it shrinks a little for as long as the mouse button
// is held on it, and runs its action once per click.
AbstractButton {
    id: root

    // Held down anywhere since the press began, whether or not the click counts.
    readonly property bool held: press.active

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    containmentMask: OutsetMask { target: root; cornerRadius: root.height / 2 }

    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        color: root.palette.buttonText
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        // The frosted material stands as a translucent fill.
        color: Qt.rgba(root.palette.buttonText.r, root.palette.buttonText.g, root.palette.buttonText.b,
                       root.held ? 0.16 : 0.1)
        border.color: Qt.rgba(root.palette.buttonText.r, root.palette.buttonText.g, root.palette.buttonText.b, 0.14)
        border.width: 1
    }
    opacity: enabled ? 1 : 0.4

    scale: held ? 0.97 : 1
    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }

    PointHandler { id: press; acceptedButtons: Qt.LeftButton }
}
