import QtQuick

// One catalogue tile: the widget's name over its preview. A tile not yet in the Nook is
// dragged into the row to add it; one in use says so and stays put.
Column {
    id: tile
    property var session: null
    property Item space: null
    property string widget: ""
    property string title: ""
    property bool inUse: false
    property bool isDragging: false
    property bool gone: false
    property bool glass: false
    property var enabledWidgets: []
    property size size: Qt.size(0, 0)
    spacing: 8
    opacity: gone ? 0 : 1
    visible: widget !== "quickApps"

    readonly property var symbols: ({
        "calendar": "calendar", "media": "music.note", "shortcuts": "sparkles", "mirror": "web.camera.fill",
        "notes": "note.text", "todoList": "checklist", "timer": "timer"
    })

    Row {
        spacing: 6
        opacity: 0.5
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 13; height: 13
            sourceSize: Qt.size(26, 26)
            source: tile.symbols[tile.widget] ? "qrc:/tarvik/symbols/" + tile.symbols[tile.widget] + ".svg" : ""
        }
        Text {
            text: tile.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    Item {
        id: frame
        width: tile.size.width
        height: tile.size.height

        EditWidgetPreviewView {
            anchors.centerIn: parent
            widget: tile.widget
            size: tile.size
            glass: tile.glass
            muted: tile.inUse || tile.isDragging
        }
        Text {
            anchors.centerIn: parent
            visible: tile.inUse && !tile.isDragging
            text: qsTr("In use")
            textFormat: Text.PlainText
            font.pixelSize: 18
            color: Qt.rgba(1, 1, 1, 0.5)
        }

        MouseArea {
            id: surface
            objectName: "catalogTile-" + tile.widget
            anchors.fill: parent
            enabled: !tile.inUse && !tile.gone
            preventStealing: true
            property point start

            function spacePoint(mouse) { return surface.mapToItem(tile.space, mouse.x, mouse.y) }
            function follow(p) {
                const s = tile.session
                if (!s || !tile.space)
                    return
                if (!s.hasDrag || s.draggedWidget !== tile.widget || s.isReleasing)
                    s.beginDrag(tile.widget, false, tile.enabledWidgets,
                                surface.mapToItem(tile.space, 0, 0, surface.width, surface.height))
                s.updateDrag(p, Qt.point(p.x - start.x, p.y - start.y), tile.space.width)
            }
            onPressed: (mouse) => { start = spacePoint(mouse); follow(start) }
            onPositionChanged: (mouse) => follow(spacePoint(mouse))
            onReleased: if (tile.session) tile.session.releaseCatalogDrag()
            onCanceled: if (tile.session) tile.session.releaseCatalogDrag()
        }
    }
}
