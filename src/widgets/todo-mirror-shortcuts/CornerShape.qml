import QtQuick
import QtQuick.Shapes

// A rectangle with its own radius per corner (each kept within half the shorter side).
Shape {
    id: root
    property color fillColor: "transparent"
    property real topLeft: 0
    property real topRight: 0
    property real bottomLeft: 0
    property real bottomRight: 0
    readonly property real limit: Math.max(0, Math.min(width, height) / 2)
    readonly property real tl: Math.min(topLeft, limit)
    readonly property real tr: Math.min(topRight, limit)
    readonly property real bl: Math.min(bottomLeft, limit)
    readonly property real br: Math.min(bottomRight, limit)

    ShapePath {
        fillColor: root.fillColor
        strokeWidth: -1
        fillRule: ShapePath.WindingFill
        startX: root.tl; startY: 0
        PathLine { x: root.width - root.tr; y: 0 }
        PathArc { x: root.width; y: root.tr; radiusX: root.tr; radiusY: root.tr }
        PathLine { x: root.width; y: root.height - root.br }
        PathArc { x: root.width - root.br; y: root.height; radiusX: root.br; radiusY: root.br }
        PathLine { x: root.bl; y: root.height }
        PathArc { x: 0; y: root.height - root.bl; radiusX: root.bl; radiusY: root.bl }
        PathLine { x: 0; y: root.tl }
        PathArc { x: root.tl; y: 0; radiusX: root.tl; radiusY: root.tl }
    }
}
