import QtQuick
import QtQuick.Controls
import Tarvik.TrayViews

// Files added together: the first two icons fanned, a count badge and the stack's name;
// a click opens a popover listing the files, each removable on its own.
Item {
    id: stack
    objectName: "trayStackTile"

    required property var files
    required property string name
    required property var tray
    required property var page
    property bool transluscent: false
    property bool isExpanded: false
    property bool isHovering: hover.hovered

    readonly property var look: TrayViews.look(transluscent)

    width: look.tileWidth
    height: column.implicitHeight + 2 * look.verticalPadding

    Component.onCompleted: {
        for (let i = 0; i < Math.min(2, files.length); ++i)
            files[i].loadThumbnail()
        if (files.length > 0)
            stack.page.tileShown(stack, files[0])
    }

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Qt.rgba(0.95, 0.95, 0.97, stack.isExpanded ? 0.12 : 0)
    }

    // A click opens or closes the popover; a drag carries the stack's files.
    FileDraggableView {
        objectName: "trayStackSurface"
        anchors.fill: parent
        tray: stack.tray
        files: stack.files
        dragPreview: Component {
            TrayFileDragPreviewView {
                draggedFile: stack.files.length > 0 ? stack.files[0] : null
                transluscent: stack.transluscent
                label: stack.name
                badge: "+" + Math.max(0, stack.files.length - 1)
            }
        }
        onPressed: stack.page.pressed()
        onClicked: (button) => {
            if (button === Qt.LeftButton)
                stack.page.after(0.04, function() { stack.isExpanded = !stack.isExpanded })
        }
    }

    Column {
        id: column
        y: stack.look.verticalPadding
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            TrayFileIconView {
                visible: stack.files.length >= 2
                x: (44 - 34) / 2 + 3
                y: (44 - 34) / 2 + 3
                width: 34
                height: 34
                opacity: 0.55
                file: stack.files.length >= 2 ? stack.files[1] : null
            }
            TrayFileIconView {
                visible: stack.files.length >= 1
                x: 2
                y: 2
                width: 40
                height: 40
                file: stack.files.length >= 1 ? stack.files[0] : null
            }
            Rectangle {
                objectName: "trayStackBadge"
                width: 16
                height: 16
                radius: 8
                color: "#0a84ff"
                x: 44 - 16 + 2
                y: 44 - 16 + 2
                Text {
                    anchors.centerIn: parent
                    text: stack.files.length.toString()
                    textFormat: Text.PlainText
                    font.pixelSize: 9
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
        }
        Text {
            objectName: "trayStackName"
            anchors.horizontalCenter: parent.horizontalCenter
            width: stack.look.nameWidth
            text: stack.transluscent ? TrayViews.tileName(stack.name, stack.name, true) : stack.name
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            maximumLineCount: stack.transluscent ? 2 : 1
            font.pixelSize: stack.look.fontSize
            color: "#f2f2f7"
        }
    }

    MouseArea {
        objectName: "trayStackRemoveCorner"
        anchors.right: parent.right
        anchors.top: parent.top
        width: 20
        height: 20
        onClicked: stack.page.removeFiles(stack.files)
        Image {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 2
            anchors.verticalCenterOffset: -2
            source: "qrc:/tarvik/symbols/xmark.circle.fill.secondary.svg"
            sourceSize: Qt.size(16, 16)
            scale: stack.isHovering ? (parent.pressed ? 0.8 : 1) : 0.00001
            Behavior on scale { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.01 } }
        }
    }

    Popup {
        id: popover
        objectName: "trayStackPopover"
        visible: stack.isExpanded
        y: stack.height
        x: (stack.width - width) / 2
        width: 220
        padding: 8
        onClosed: stack.isExpanded = false
        background: Rectangle { color: "#2c2c2e"; radius: 10 }
        contentItem: Column {
            spacing: 6
            Text {
                text: stack.name
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#98989d"
                elide: Text.ElideMiddle
                width: parent.width
            }
            Repeater {
                model: stack.files
                delegate: Item {
                    id: row
                    objectName: "trayStackRow"
                    required property var modelData
                    width: popover.availableWidth
                    height: 32
                    HoverHandler { id: rowHover }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: Qt.rgba(0.95, 0.95, 0.97, rowHover.hovered ? 0.08 : 0)
                    }
                    // A row drags its own file out.
                    FileDraggableView {
                        objectName: "trayStackRowSurface"
                        anchors.fill: parent
                        tray: stack.tray
                        files: [row.modelData]
                        dragPreview: Component {
                            TrayFileIconView {
                                implicitWidth: 32
                                implicitHeight: 32
                                file: row.modelData
                            }
                        }
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 6
                        spacing: 8
                        TrayFileIconView {
                            width: 24
                            height: 24
                            file: row.modelData
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: TrayViews.tileName(row.modelData.name, row.modelData.nameTruncated, false)
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            color: "#f2f2f7"
                        }
                    }
                    MouseArea {
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        visible: rowHover.hovered
                        onClicked: {
                            const single = stack.files.length <= 1
                            stack.page.removeFiles([row.modelData])
                            if (single)
                                stack.isExpanded = false
                        }
                        Image {
                            anchors.fill: parent
                            source: "qrc:/tarvik/symbols/xmark.circle.fill.secondary.svg"
                            sourceSize: Qt.size(13, 13)
                        }
                    }
                }
            }
        }
    }
}
