import QtQuick
import Tarvik.TrayViews

// The image that follows the pointer while files are dragged out: the file's icon over
// its name on blue and, when more files go with it, a badge counting the others.
Item {
    id: root
    objectName: "trayFileDragPreview"

    required property var draggedFile
    property bool transluscent: false
    // The name shown; the file's own by default.
    property string label: draggedFile
                           ? TrayViews.tileName(draggedFile.name, draggedFile.nameTruncated, transluscent) : ""
    // "+N" for N more files; empty: no badge.
    property string badge: ""

    readonly property real nameWidth: transluscent ? 72 : 56

    implicitWidth: Math.max(column.implicitWidth, badgeBox.width)
    implicitHeight: Math.max(column.implicitHeight, badgeBox.height)

    Item {
        id: badgeBox
        visible: root.badge !== ""
        width: 32
        height: 32
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        Rectangle {
            anchors.centerIn: parent
            width: 24
            height: 24
            radius: 12
            color: Qt.rgba(0.17, 0.17, 0.18, 0.92)
            Text {
                objectName: "trayDragBadge"
                anchors.centerIn: parent
                text: root.badge
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "#f2f2f7"
            }
        }
    }

    Column {
        id: column
        z: 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 6
        spacing: 2

        TrayFileIconView {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 42
            height: 42
            file: root.draggedFile
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.nameWidth
            height: name.implicitHeight
            Rectangle {
                anchors.centerIn: name
                width: name.paintedWidth + 6
                height: name.paintedHeight + 2
                radius: 4
                color: "#0a84ff"
            }
            Text {
                id: name
                objectName: "trayDragName"
                width: parent.width
                text: root.label
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.NoWrap
                maximumLineCount: root.transluscent ? 2 : 1
                elide: Text.ElideMiddle
                font.pixelSize: root.transluscent ? 12 : 10
                color: "#f2f2f7"
            }
        }
    }
}
