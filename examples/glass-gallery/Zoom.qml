import QtQuick
import Tarvik.Glass

// Our GPU glass over stripes, its zoom chosen by a click: below 1 it magnifies what lies
// beneath inside the glass only, the stripes beside it keeping their width.
Item {
    id: root
    width: 330
    height: 120
    property real zoom: 0.5

    Row {
        Repeater {
            model: 33
            Rectangle { width: 10; height: 90; color: index % 2 ? "#e8edf2" : "#3a7bd5" }
        }
    }
    LiquidGlassBackdrop {
        x: 60; y: 15; width: 210; height: 60; cornerRadius: 30
        aspect: Object.assign({}, GlassEnvironment.userGlassParams("pane", {}, height), { backdropZoom: root.zoom })
    }
    Text {
        y: 96; color: "white"; style: Text.Outline
        text: "zoom " + root.zoom + " - click for " + (root.zoom === 1 ? 0.5 : 1)
        MouseArea { anchors.fill: parent; onClicked: root.zoom = root.zoom === 1 ? 0.5 : 1 }
    }
}
