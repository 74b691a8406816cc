import QtQuick
import QtQuick.Controls
import Tarvik.TrayViews

// One file on the tray page: its icon over its name, blue behind the name while
// selected; the rename field over the name while it is renamed; a remove button in the
// top-right corner while the pointer is in that corner.
Item {
    id: tile
    objectName: "trayFileTile"

    required property var file
    required property var tray
    required property var page
    property bool transluscent: false

    readonly property var look: TrayViews.look(transluscent)
    readonly property bool isSelected: tray !== null && tray.selectionRevision >= 0 && tray.isSelected(file)
    readonly property bool isRenaming: tray !== null && tray.editingFile === file
    property bool isHovering: false

    width: look.tileWidth
    height: content.implicitHeight + 2 * look.verticalPadding

    Component.onCompleted: {
        tile.file.loadThumbnail()
        tile.page.tileShown(tile, tile.file)
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Qt.rgba(0.95, 0.95, 0.97, tile.isSelected ? 0.1 : 0)
    }

    // Presses, clicks, double clicks and drags of the tile; the corner is the remove
    // button's. A drag carries the selection when there is one, else this file.
    FileDraggableView {
        id: surface
        objectName: "trayTileSurface"
        anchors.fill: parent
        tray: tile.tray
        files: [tile.file]
        carriesSelection: true
        dragPreview: Component {
            TrayFileDragPreviewView {
                draggedFile: tile.file
                transluscent: tile.transluscent
                badge: TrayViews.selectionBadge(tile.tray)
            }
        }
        onPressed: tile.page.pressed()
        onClicked: (button, clickCount, point, modifiers) => {
            if (button === Qt.RightButton) {
                menu.popup()
                return
            }
            tile.page.tileReleased(tile.file, clickCount, point, modifiers)
        }
        onDoubleClicked: (button) => {
            if (button === Qt.LeftButton)
                tile.page.tileDoubleClicked(tile.file)
        }
    }

    Column {
        id: content
        y: tile.look.verticalPadding
        x: 6
        width: tile.width - 12
        spacing: 4

        TrayFileIconView {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            file: tile.file
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: tile.look.nameWidth
            height: label.implicitHeight
            Rectangle {
                anchors.centerIn: label
                width: label.paintedWidth + 6
                height: label.paintedHeight + 2
                radius: 3
                color: tile.isSelected && !tile.isRenaming ? "#0a84ff" : "transparent"
                opacity: tile.isRenaming ? 0 : 1
            }
            Text {
                id: label
                objectName: "trayFileName"
                width: parent.width
                text: TrayViews.tileName(tile.file.name, tile.file.nameTruncated, tile.transluscent)
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.NoWrap
                maximumLineCount: tile.transluscent ? 2 : 1
                elide: Text.ElideMiddle
                font.pixelSize: tile.look.fontSize
                color: "#f2f2f7"
                opacity: tile.isRenaming ? 0 : 1
            }
            Loader {
                active: tile.isRenaming
                y: -2
                width: parent.width
                sourceComponent: TrayRenameField {
                    width: tile.look.nameWidth
                    height: Math.min(Math.ceil(tile.look.renameLines * TrayViews.lineHeight(tile.look.fontSize)),
                                     TrayViews.renameFieldHeight(tile.tray.editingName, tile.look.nameWidth,
                                                                 tile.look.fontSize)) + 4
                    fontSize: tile.look.fontSize
                    page: tile.page
                    // The text starts from the file's present name.
                    text: tile.file.name
                    onEdited: (text) => tile.tray.editingName = text
                    onCommit: tile.tray.commitRename()
                    onCancel: tile.tray.endEditing()
                    Component.onCompleted: tile.tray.editingName = tile.file.name
                }
            }
        }
    }

    // The remove button's corner.
    MouseArea {
        id: corner
        objectName: "trayRemoveCorner"
        anchors.right: parent.right
        anchors.top: parent.top
        width: 20
        height: 20
        hoverEnabled: true
        onContainsMouseChanged: tile.isHovering = containsMouse
        onClicked: tile.page.removeButton(tile.file)
        Image {
            objectName: "trayRemoveButton"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 2
            anchors.verticalCenterOffset: -2
            source: "qrc:/tarvik/symbols/xmark.circle.fill.secondary.svg"
            sourceSize: Qt.size(16, 16)
            scale: tile.isHovering ? (corner.pressed ? 0.8 : 1) : 0.00001
            Behavior on scale { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.01 } }
        }
    }

    Menu {
        id: menu
        MenuItem {
            text: qsTr("Copy")
            onTriggered: tile.tray.copySelection(tile.file)
        }
        MenuItem {
            text: qsTr("Rename")
            onTriggered: tile.page.renameFromMenu(tile.file)
        }
        MenuItem {
            text: qsTr("Remove from tray")
            onTriggered: tile.page.removeFromTray(tile.file)
        }
    }
}
