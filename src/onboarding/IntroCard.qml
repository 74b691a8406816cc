import QtQuick

// The frame of an introduction page: its content at the top left and its buttons at the
// bottom right of a `size` box, inset 16 pt on every side.
Item {
    id: root

    property size size: Qt.size(448, 136)
    default property alias content: contentSlot.data
    property alias actions: actionRow.buttons

    implicitWidth: size.width + 32
    implicitHeight: size.height + 32

    Item {
        id: contentSlot
        x: 16
        y: 16
        width: root.size.width
        height: root.size.height - 28
        clip: false
    }

    IntroActions {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16 + root.size.height - 28 + (28 - height) / 2
        height: 28
    }
}
