import QtQuick
import Tarvik.Timers
import Tarvik.NotchInput

// One number wheel: at most nine rows around the value, shrinking and fading away from
// the middle row, which sits in the band from 60 to 90. Scrolls and wheel clicks turn it
// (only when they begin within 24 of its middle); a click on a row selects that row.
Item {
    id: root

    property WheelScroll wheel
    property string suffix
    property color accent: "white"
    readonly property int first: wheel ? Math.max(wheel.lower, wheel.value - 4) : 0
    readonly property int last: wheel ? Math.min(wheel.upper, wheel.value + 4) : 0

    height: 150
    clip: true

    Column {
        y: 60 - ((root.wheel ? root.wheel.position : 0) - root.first) * 30
        width: root.width
        Repeater {
            model: root.last - root.first + 1
            delegate: Item {
                id: row
                required property int index
                readonly property int number: root.first + index
                readonly property real t: Math.min(Math.abs(number - (root.wheel ? root.wheel.position : 0)) * 30 / 75, 1)
                readonly property bool isCenter: root.wheel !== null && number === root.wheel.value
                width: root.width
                height: 30
                scale: 1 - 0.75 * t
                opacity: 1 - 0.85 * Math.max(0, (t - 0.45) / 0.55)
                Row {
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        text: (row.number < 10 ? "0" : "") + row.number
                        textFormat: Text.PlainText
                        font.pixelSize: 20
                        font.weight: row.isCenter ? Font.DemiBold : Font.Normal
                        color: row.isCenter ? root.accent : Qt.rgba(1, 1, 1, 0.5)
                        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutQuad } }
                    }
                    Text {
                        y: 3 + (parent.height - height) / 2
                        text: root.suffix
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: row.isCenter ? Font.DemiBold : Font.Medium
                        color: row.isCenter ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.72)
                                            : Qt.rgba(1, 1, 1, 0.28)
                    }
                }
            }
        }
    }

    // Clicks select the row under the pointer.
    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => { if (root.wheel) root.wheel.tapAt(mouse.y) }
    }
    NotchInputItem {
        id: input
        objectName: "wheelInput"
        anchors.fill: parent
        scrollOnly: true
        verticalBand: 48
        Component.onCompleted: if (root.wheel) root.wheel.attachInput(input)
    }

    Accessible.role: Accessible.SpinBox
    Accessible.name: root.suffix
    Accessible.description: root.wheel ? (root.wheel.value < 10 ? "0" : "") + root.wheel.value : ""
}
