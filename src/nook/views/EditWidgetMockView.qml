import QtQuick
import Tarvik.Nook
import Qt5Compat.GraphicalEffects

// One catalogue tile: the widget's name over its preview. A tile not yet in the Nook is
// dragged into the row to add it; one in use says so and stays put. It rises into place
// `delay` seconds after it is made, and rises out of sight that long after `gone`.
Column {
    id: tile
    objectName: "catalogEntry-" + widget
    property var session: null
    property Item space: null
    property string widget: ""
    property string title: ""
    property bool inUse: false
    property bool isDragging: false
    property bool gone: false
    property real delay: 0
    property bool glass: false
    property var enabledWidgets: []
    property size size: Qt.size(0, 0)
    spacing: 8
    visible: widget !== "quickApps"

    EditorSpring {
        id: entrance
        session: tile.session
        on: !tile.gone
        delay: tile.delay
        response: 0.5
        dampingFraction: 0.85
    }
    opacity: entrance.value
    transform: Translate { y: (1 - entrance.value) * (tile.gone ? -96 : 96) }

    readonly property var symbols: ({
        "calendar": "calendar", "media": "music.note", "shortcuts": "sparkles", "mirror": "web.camera.fill",
        "notes": "note.text", "todoList": "checklist", "timer": "timer"
    })

    Row {
        spacing: 6
        opacity: 0.5
        layer.enabled: true
        layer.effect: DropShadow {
            transparentBorder: true
            radius: 16
            samples: 33
            verticalOffset: 8
            color: Qt.rgba(0, 0, 0, 0.33)
        }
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
            id: preview
            anchors.centerIn: parent
            widget: tile.widget
            size: tile.size
            glass: tile.glass
            muted: tile.inUse || tile.isDragging
            layer.enabled: !muted
            layer.effect: DropShadow {
                transparentBorder: true
                radius: 16
                samples: 33
                verticalOffset: 8
                color: Qt.rgba(0, 0, 0, 0.33)
            }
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
            // Only a tile that shows takes drags: one in use, not yet in or gone does not.
            enabled: !tile.inUse && !tile.gone && entrance.value > 0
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
