import QtQuick

// Above everything while editing: the floating copy of the dragged widget, following the
// pointer from where the drag began. It never takes the pointer.
Item {
    id: overlay
    property var session: null
    property bool glass: false
    enabled: false

    readonly property var cursor: session ? session.cursor : null
    readonly property bool shown: session !== null && session.hasDrag && session.draggedWidget !== "quickApps"

    Item {
        id: card
        objectName: "floatingWidget"
        visible: overlay.shown
        readonly property rect from: overlay.session ? overlay.session.draggedRect : Qt.rect(0, 0, 0, 0)
        readonly property size catalogSize: overlay.shown ? Qt.size(overlay.session.widgetSize(overlay.session.draggedWidget).width,
                                                                    overlay.session.previewHeight())
                                                          : Qt.size(0, 0)
        // A Nook widget is shown fitted into the size it had in the row.
        readonly property real fit: overlay.shown && overlay.session.draggedFromNook && catalogSize.width > 0 && catalogSize.height > 0
                                    ? Math.min(overlay.session.draggedSize.width / catalogSize.width,
                                               overlay.session.draggedSize.height / catalogSize.height)
                                    : 1
        width: catalogSize.width * fit + 32
        height: catalogSize.height * fit + 32
        x: from.x + from.width / 2 - width / 2 + (overlay.cursor ? overlay.cursor.translation.x : 0)
        y: from.y + from.height / 2 - height / 2 + (overlay.cursor ? overlay.cursor.translation.y : 0)
        scale: overlay.cursor ? overlay.cursor.scale : 1
        opacity: overlay.cursor ? overlay.cursor.opacity : 1

        Rectangle {
            anchors.fill: parent
            radius: 16
            opacity: overlay.cursor ? overlay.cursor.chrome : 1
            color: overlay.glass ? Qt.rgba(0.16, 0.17, 0.20, 0.8) : Qt.rgba(0.075, 0.08, 0.1, 1)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.2)
        }
        EditWidgetPreviewView {
            anchors.centerIn: parent
            widget: overlay.shown ? overlay.session.draggedWidget : ""
            size: card.catalogSize
            glass: overlay.glass
            scale: card.fit
        }
    }
}
