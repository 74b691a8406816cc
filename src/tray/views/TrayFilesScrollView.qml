import QtQuick
import Tarvik.NotchInput
import Tarvik.TrayViews

// The tray's items in one row that scrolls sideways only: a tile per file, a stack tile
// per stack. A vertical swipe begun over it is the notch's (the lock decides on its first
// movement). A click on the row's empty space or elsewhere in the panel
// ends a rename and the selection.
Item {
    id: root
    objectName: "trayFilesScrollView"

    required property var tray
    required property var page
    property bool transluscent: false
    // Makes the transform that moves a tile with the pulled bubble; none: no warp.
    property Component warp: null

    TrayOutsideClickCatcher {
        anchors.fill: parent
        onOutsideClick: root.page.outsideClicked()
    }

    ListView {
        id: row
        objectName: "trayRow"
        anchors.fill: parent
        orientation: ListView.Horizontal
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        spacing: 4
        leftMargin: 8
        rightMargin: 8
        topMargin: 8
        clip: false
        reuseItems: false
        cacheBuffer: 0
        model: root.tray ? root.tray.items : null
        // The tiles' frames are written again once the row has come to rest (debug only).
        onContentXChanged: root.page.pageMoved()

        HorizontalOnlyScrollLock {
            objectName: "trayScrollLock"
        }

        // The row's empty space: taps that land on no tile.
        TapHandler {
            acceptedButtons: Qt.LeftButton
            onPressedChanged: if (pressed) root.page.pressed()
            onTapped: (point) => {
                const p = point.position
                if (row.itemAt(p.x + row.contentX, p.y + row.contentY) === null)
                    root.page.rowClicked()
            }
        }

        delegate: Loader {
            id: entry
            required property bool isStack
            required property var file
            required property var files
            required property string name
            sourceComponent: isStack ? stackTile : fileTile
            onLoaded: if (root.warp) item.transform = [root.warp.createObject(item, { target: item })]

            Component {
                id: fileTile
                TrayFileView {
                    file: entry.file
                    tray: root.tray
                    page: root.page
                    transluscent: root.transluscent
                }
            }
            Component {
                id: stackTile
                TrayStackView {
                    files: entry.files
                    name: entry.name
                    tray: root.tray
                    page: root.page
                    transluscent: root.transluscent
                }
            }
        }

        add: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.tray ? root.tray.items.filesDuration() : 0 }
            NumberAnimation { property: "scale"; from: 0.75; to: 1; duration: root.tray ? root.tray.items.filesDuration() : 0 }
        }
        remove: Transition {
            NumberAnimation { property: "opacity"; to: 0; duration: root.tray ? root.tray.items.filesDuration() : 0 }
            NumberAnimation { property: "scale"; to: 0.75; duration: root.tray ? root.tray.items.filesDuration() : 0 }
        }
        displaced: Transition {
            NumberAnimation { property: "x"; duration: root.tray ? root.tray.items.filesDuration() : 0 }
        }
    }
}
