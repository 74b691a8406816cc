import QtQuick
import QtQuick.Layouts
import Tarvik.UiKit

// "Time Remaining" and the time left until initialDate + maxTimeInHours, each second.
RowLayout {
    id: root

    property real initialDate: 0
    property real maxTimeInHours: 0
    property real now: Date.now() / 1000

    Timer {
        running: root.visible
        repeat: true
        interval: 1000
        onTriggered: root.now = Date.now() / 1000
    }
    Image { source: "qrc:/tarvik/symbols/clock.svg"; sourceSize: Qt.size(12, 12) }
    Text { text: "Time Remaining"; color: "white" }
    Item { Layout.fillWidth: true }
    Text {
        text: ViewKit.remainingText(root.now, root.initialDate, root.maxTimeInHours)
        textFormat: Text.PlainText
        color: "white"
    }
}
