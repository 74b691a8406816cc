import QtQuick
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// One day of the strip: the weekday's letter (its whole short name while selected), the
// two-digit day and a dot when the day has events. The whole cell takes clicks.
Item {
    id: cell

    required property int index
    required property string weekdayFirst
    required property string weekdayRest
    required property string dayNumber
    required property bool weekend
    required property bool today
    required property int eventsCount
    required property bool selected
    signal clicked(int index)

    readonly property color systemBlue: "#0a84ff"

    width: 32
    opacity: selected ? 1 : 0.5
    Behavior on opacity {
        NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: 0.35
            Text {
                text: cell.weekdayFirst
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.bold: true
                color: cell.weekend ? Assets.weekendPink : Assets.nonShockingWhite
            }
            Text {
                objectName: "weekdayRest"
                text: cell.weekdayRest
                textFormat: Text.PlainText
                font.pixelSize: 10
                font.bold: true
                color: cell.weekend ? Assets.weekendPink : Assets.nonShockingWhite
                // Grows out of nothing about its centre while the day is selected.
                width: cell.selected ? implicitWidth : 0
                scale: cell.selected ? 1 : 0.00001
                opacity: cell.selected ? 1 : 0
                Behavior on width { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
            }
        }

        Item {
            id: numberAndMark
            width: 32
            height: number.implicitHeight + 1.5 + 5
            transform: Scale {
                origin.x: numberAndMark.width / 2
                origin.y: 0
                xScale: cell.selected ? 1 : 0.65
                yScale: xScale
                Behavior on xScale {
                    NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") }
                }
            }
            Text {
                id: number
                objectName: "dayNumber"
                anchors.horizontalCenter: parent.horizontalCenter
                text: cell.dayNumber
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: cell.today ? cell.systemBlue : cell.weekend ? Assets.weekendPink : Assets.nonShockingWhite
            }
            Rectangle {
                objectName: "eventDot"
                visible: cell.eventsCount >= 1
                anchors.horizontalCenter: parent.horizontalCenter
                y: number.implicitHeight + 1.5
                width: 5
                height: 5
                radius: 2.5
                color: cell.systemBlue
            }
        }
    }

    TapHandler {
        onTapped: cell.clicked(cell.index)
    }
}
