import QtQuick
import Tarvik.TrayViews

// The tray's drop target: the empty state's symbol and title on the left, the first files'
// icons on the right, inside a dashed outline that turns blue while hovered.
Item {
    id: root
    property bool hovered: false
    // The first files of the tray; none shows no grid.
    property var files: []

    TrayOutlineItem {
        objectName: "sheldOutline"
        anchors.fill: parent
        dashed: true
        color: root.hovered ? Qt.rgba(0.04, 0.52, 1, 0.5) : Qt.rgba(0.95, 0.95, 0.97, 0.1)
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        clip: true

        TrayEmptyView {
            objectName: "sheldEmptyView"
            anchors.left: parent.left
            anchors.right: grid.visible ? grid.left : parent.right
            height: parent.height
            hovered: root.hovered
            centered: false
        }

        TrayFilesGridPreviewView {
            id: grid
            objectName: "sheldGrid"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            files: root.files
            iconsSize: 24
            gridSpacing: 8
        }
    }
}
