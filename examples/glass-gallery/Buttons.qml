import QtQuick
import Tarvik.GlassButtons

// A group of glass buttons: their glass merges where they stand close, and a press lifts one.
Item {
    width: 300
    height: 100

    GlassButtonContainer {
        x: 10; y: 20
        content: Row {
            spacing: 8
            Repeater {
                model: ["Nook", "Tray", "Settings"]
                Item {
                    required property string modelData
                    width: 80; height: 32
                    GlassButtonChrome { anchors.fill: parent; chromeHeight: 32 }
                    Text { anchors.centerIn: parent; color: "white"; text: parent.modelData }
                }
            }
        }
    }
}
