import QtQuick
import QtQuick.Shapes
import Tarvik.Nook

// The dashed slot where a dragged widget would land; a minus when the drop would remove it.
// While it reports, it tells the edit session where it is in `space` whenever it or anything
// it sits in moves: a drop made while the notch opens, closes or widens lands on it.
Item {
    id: holder
    property bool isRemovalPreview: false
    // The widget's size in points.
    property size size: Qt.size(100, 100)
    readonly property alias box: box
    property bool reporting: false
    property var session: null
    property Item space: null
    // How far the slot has still to glide in x before it comes to rest: a widget let go
    // now flies to where the slot will be, not to where it is passing.
    property real glide: 0

    function report() {
        if (!reporting || !session || !space)
            return
        const r = box.mapToItem(space, 0, 0, box.width, box.height)
        session.setPlaceholderRect(Qt.rect(r.x + glide, r.y, r.width, r.height))
    }
    onGlideChanged: report()
    onSessionChanged: report()

    SpaceFrameWatch {
        item: box
        space: holder.space
        enabled: holder.reporting && holder.session !== null
        onMoved: holder.report()
    }
    implicitWidth: size.width
    implicitHeight: Math.min(size.height, 106) + 16

    Item {
        id: box
        objectName: "dropPlaceholderBox"
        width: holder.size.width
        height: Math.min(holder.size.height, 106)
        anchors.centerIn: parent

        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: Qt.rgba(1, 1, 1, 0.04)
                strokeColor: Qt.rgba(1, 1, 1, 0.28)
                strokeWidth: 1
                strokeStyle: ShapePath.DashLine
                dashPattern: [5, 5]
                startX: 14; startY: 0.5
                PathLine { x: box.width - 14; y: 0.5 }
                PathArc { x: box.width - 0.5; y: 14; radiusX: 13.5; radiusY: 13.5 }
                PathLine { x: box.width - 0.5; y: box.height - 14 }
                PathArc { x: box.width - 14; y: box.height - 0.5; radiusX: 13.5; radiusY: 13.5 }
                PathLine { x: 14; y: box.height - 0.5 }
                PathArc { x: 0.5; y: box.height - 14; radiusX: 13.5; radiusY: 13.5 }
                PathLine { x: 0.5; y: 14 }
                PathArc { x: 14; y: 0.5; radiusX: 13.5; radiusY: 13.5 }
            }
        }
        // Plus or minus, drawn.
        Rectangle {
            anchors.centerIn: parent
            width: 13; height: 2; radius: 1
            color: Qt.rgba(1, 1, 1, 0.5)
        }
        Rectangle {
            anchors.centerIn: parent
            visible: !holder.isRemovalPreview
            width: 2; height: 13; radius: 1
            color: Qt.rgba(1, 1, 1, 0.5)
        }
    }
}
