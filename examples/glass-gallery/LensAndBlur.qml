import QtQuick
import Tarvik.Glass

// The live lens pill over a striped card, with a dot passing beneath it, and the
// progressive blur over a row of fine stripes and text, strongest at its top edge.
Item {
    width: 680
    height: 200

    Item {
        id: card
        width: 330; height: 200
        Rectangle { anchors.fill: parent; radius: 16; color: "#1d2b3a" }
        Row {
            x: 12; y: 12
            Repeater {
                model: 31
                Rectangle { width: 10; height: 176; color: index % 2 ? "#e8edf2" : "#3a7bd5" }
            }
        }
        Text { x: 24; y: 150; text: "12:45"; color: "#ffcc33"; font.pixelSize: 34; font.bold: true }
        Rectangle {
            id: dot
            width: 22; height: 22; radius: 11; color: "#ff4060"; y: 78
            NumberAnimation on x { from: 20; to: 290; duration: 3000; loops: Animation.Infinite; running: lensRunning.checked }
        }
        LiquidLensPill { x: 40; y: 64; width: 250; height: 56; cornerRadius: 28 }
    }
    Text {
        id: lensRunning
        property bool checked: false
        anchors.top: card.bottom; anchors.topMargin: 4
        color: "white"; style: Text.Outline
        text: (GlassEnvironment.liveLensAvailable ? "live lens" : "capsule (no live lens)")
              + (checked ? " - click to stop" : " - click to move the dot")
        MouseArea { anchors.fill: parent; onClicked: parent.checked = !parent.checked }
    }

    Item {
        id: page
        x: 350; width: 330; height: 200
        Rectangle { anchors.fill: parent; radius: 16; color: "white" }
        Column {
            x: 16; y: 10; spacing: 2
            Repeater {
                model: 9
                Text { text: "The blur is strongest at the top edge " + index; font.pixelSize: 16; color: "#202020" }
            }
        }
    }
    ProgressiveBlurItem { x: page.x; y: page.y; width: page.width; height: 110; source: page }
}
