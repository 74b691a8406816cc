import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons

// Four 40 x 28 glass buttons 8 pt apart in one group (a fifth with F), a lone glass button
// below them, and a switch (or S) that shows the native path's slabs and goo.
Window {
    id: window
    width: 360
    height: 200
    visible: true
    color: "#1b1d24"
    title: "Glass buttons"

    property bool fifth: false
    property bool slabs: false
    // Holds every button of the group pressed (for measuring).
    property bool holdAll: false

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#2b3350" }
            GradientStop { position: 1; color: "#111318" }
        }
    }

    GlassButtonContainer {
        id: group
        objectName: "group"
        x: 40
        y: 40
        showSlabContours: window.slabs

        Row {
            spacing: 8
            Repeater {
                model: window.fifth ? 5 : 4
                delegate: AbstractButton {
                    id: button
                    required property int index
                    objectName: "button" + index
                    width: 40
                    height: 28
                    hoverEnabled: true
                    GlassButtonGroup.pressed: button.down || window.holdAll
                    background: GlassButtonChrome {
                        chromeHeight: 28
                        tint: button.index === 3 ? Qt.rgba(0.36, 0.63, 1, 0.6) : "transparent"
                        Text {
                            anchors.centerIn: parent
                            text: String(button.index + 1)
                            color: "white"
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }

    AbstractButton {
        id: lone
        objectName: "lone"
        x: 40
        y: 110
        width: 72
        height: 32
        hoverEnabled: true
        background: GlassButtonChrome {
            chromeHeight: 32
            pressed: lone.down
            Text {
                anchors.centerIn: parent
                text: "Alone"
                color: "white"
                font.pixelSize: 13
            }
        }
    }

    Switch {
        objectName: "slabSwitch"
        x: 200
        y: 112
        text: "Slabs"
        checked: window.slabs
        onToggled: window.slabs = checked
        palette.windowText: "white"
    }


    Item {
        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_F)
                window.fifth = !window.fifth
            else if (event.key === Qt.Key_S)
                window.slabs = !window.slabs
        }
    }
}
