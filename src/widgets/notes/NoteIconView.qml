import QtQuick
import Tarvik.Notes

// A note's symbol in its small badge; three quarters of its size and dimmed on a card at
// miniature scale, anchored at its bottom-trailing corner.
Item {
    id: root

    property string noteId
    property string icon: "circle"
    property bool downScaled: false
    property color color: "#0a84ff"
    readonly property real padding: downScaled ? 2 : 4

    width: 24 + 2 * padding
    height: 24 + 2 * padding
    scale: downScaled ? 0.75 : 1
    transformOrigin: Item.BottomRight
    opacity: downScaled ? 0.65 : 1

    // Two soft shadows under the symbol.
    Repeater {
        model: [{ "a": 0.25, "dy": 0 }, { "a": 0.35, "dy": 4 }]
        SymbolImage {
            required property var modelData
            x: root.padding
            y: root.padding + modelData.dy
            width: 24; height: 24
            name: symbol.name
            color: Qt.rgba(0, 0, 0, modelData.a)
        }
    }
    SymbolImage {
        id: symbol
        objectName: "symbol"
        x: root.padding
        y: root.padding
        width: 24; height: 24
        name: NoteSymbols.symbolFor(root.icon)
        color: root.color
    }
}
