import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Timers
import Tarvik.TodoMirrorShortcuts

// One countdown: its state icon, its label and remaining time (or "Done" in red once it
// ended), and its buttons: pause or resume and cancel, or dismiss once ended.
Item {
    id: root

    required property TimerEntry entry
    property bool showSeconds: true
    readonly property bool expired: entry && entry.state === "expired"
    readonly property bool running: entry && entry.state === "running"

    height: 30

    TranslucentCardFill { anchors.fill: parent; cornerRadius: 7 }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6

        Item {
            width: 14
            height: parent.height
            Image {
                id: stateIcon
                anchors.centerIn: parent
                width: 12
                height: 12
                sourceSize: Qt.size(24, 24)
                source: root.entry && root.entry.state === "paused" ? "qrc:/tarvik/symbols/pause.fill.png"
                                                                     : "qrc:/tarvik/symbols/timer.svg"
                visible: false
            }
            ColorOverlay {
                anchors.fill: stateIcon
                source: stateIcon
                color: root.expired ? "red" : Qt.rgba(1, 1, 1, 0.75)
            }
        }
        Column {
            width: parent.width - 14 - buttons.width - 2 * parent.spacing
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "timerLabel"
                visible: root.entry && root.entry.label !== ""
                width: parent.width
                text: root.entry ? root.entry.displayLabel : ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 9
                font.weight: Font.Medium
                color: root.expired ? "red" : Qt.rgba(1, 1, 1, 0.6)
            }
            Text {
                objectName: "timerTime"
                text: root.expired ? "Done" : Timers.timeText(root.entry ? root.entry.remainingSeconds : 0, root.showSeconds)
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: root.expired ? "red" : "white"
            }
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            TimerRoundButton {
                objectName: "toggleButton"
                visible: !root.expired
                icon: root.running ? "qrc:/tarvik/symbols/pause.fill.png" : "qrc:/tarvik/symbols/play.fill.png"
                iconSize: 10
                onClicked: {
                    if (root.running)
                        Timers.store.pause(root.entry)
                    else
                        Timers.store.start(root.entry)
                }
            }
            TimerRoundButton {
                objectName: "cancelButton"
                visible: !root.expired
                glyph: "\u2715"
                iconSize: 9
                onClicked: Timers.store.cancel(root.entry.uuid)
            }
            TimerRoundButton {
                objectName: "dismissButton"
                visible: root.expired
                icon: "qrc:/tarvik/symbols/xmark.circle.fill.svg"
                iconColor: Qt.rgba(1, 0, 0, 0.8)
                iconSize: 14
                onClicked: Timers.store.dismiss(root.entry.uuid)
            }
        }
    }

    // The red wash of an ended countdown fades in.
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: "red"
        opacity: root.expired ? 0.15 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    }
}
