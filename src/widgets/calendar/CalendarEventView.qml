import QtQuick
import Tarvik.Calendar
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// One event of the day's list as a small timeline: the title on the left half, aligned to
// its trailing side; a dot in the calendar's colour on a thin line joining the rows; the
// time on the right. Clicking the title brings up the calendar application. With a meeting
// link, a video symbol precedes the title and, under the pointer, a button with the
// service's logo covers the title's trailing end and opens the link.
Item {
    id: row

    required property string identity
    required property string title
    required property string timeLabel
    required property color calendarColor
    required property bool hasMeeting
    required property string meetingTitle
    required property string meetingImage
    required property bool isLastEvent
    property real listWidth: 300
    property CalendarStripController controller
    property bool glass: false
    // The list has come to rest: rows report where they lie.
    property bool settled: false

    readonly property bool hovering: hover.hovered
    readonly property color white: Assets.nonShockingWhite

    width: listWidth - 16
    height: Math.max(titleColumn.height, time.implicitHeight + 12, 12)

    function report() {
        if (controller) {
            const p = titleColumn.mapToGlobal(0, 0)
            controller.noteRowShown(identity, Qt.rect(p.x, p.y, titleColumn.width, titleColumn.height))
        }
    }
    Component.onCompleted: if (settled) report()

    Row {
        x: 3.5
        spacing: 6

        Item {
            id: titleColumn
            objectName: "titleColumn"
            width: row.listWidth * 0.5
            height: titleRow.height + 12

            Row {
                id: titleRow
                anchors.right: parent.right
                spacing: 3
                opacity: row.hovering ? 0.35 : 1
                Behavior on opacity {
                    NumberAnimation { duration: Springs.duration("hoverSpring"); easing: Springs.easing("hoverSpring") }
                }
                Image {
                    visible: row.hasMeeting
                    y: 3
                    source: row.hasMeeting ? "qrc:/tarvik/symbols/video.fill.svg" : ""
                    sourceSize: Qt.size(12, 12)
                    width: 12
                    height: 12
                }
                Text {
                    objectName: "title"
                    width: Math.min(implicitWidth, titleColumn.width - (row.hasMeeting ? 15 : 0))
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 13
                    color: row.white
                }
            }

            HoverHandler { id: hover }
            MouseArea {
                objectName: "titleArea"
                // Below the meeting button even while the button is still coming in.
                z: -2
                anchors.fill: parent
                onClicked: if (row.controller) row.controller.openEvent(row.identity)
            }

            // Made only for a row with a meeting link: most rows never need it.
            Loader {
                anchors.right: parent.right
                anchors.top: parent.top
                active: row.hasMeeting
                sourceComponent: ScaleAndBlurEffect {
                    width: button.width
                    height: button.height
                    isActive: row.hovering
                    MeetingButton {
                        id: button
                        objectName: "meetingButton"
                        service: row.meetingTitle
                        image: row.meetingImage
                        glass: row.glass
                        onClicked: if (row.controller) row.controller.openMeeting(row.identity)
                    }
                }
            }
        }

        Item {
            objectName: "timeline"
            width: 6
            height: row.height
            Rectangle {
                x: 2.5
                width: 1
                height: 6
                color: Qt.rgba(row.white.r, row.white.g, row.white.b, 0.1)
            }
            Rectangle {
                objectName: "dot"
                y: 5
                width: 6
                height: 6
                radius: 3
                color: row.calendarColor
            }
            Rectangle {
                objectName: "lineBelow"
                visible: !row.isLastEvent
                x: 2.5
                y: 10
                width: 1
                height: parent.height - 10
                color: Qt.rgba(row.white.r, row.white.g, row.white.b, 0.1)
            }
        }

        Text {
            id: time
            objectName: "time"
            width: Math.max(0, row.width - 3.5 - titleColumn.width - 6 - 6 - 6)
            text: row.timeLabel
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.weight: Font.DemiBold
            opacity: 0.5
            color: row.white
        }
    }
}
