import QtQuick
import Tarvik.Calendar
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The selected day's events as a timeline, or a message when there are none. Every new
// list (another day, another showing of the widget) replaces the old one, which shrinks,
// blurs and fades out beneath the new one.
Item {
    id: root

    property CalendarStripController controller
    property bool glass: false
    property bool reduceMotion: false
    property Item current: null

    Component {
        id: listComponent
        ScaleAndBlurEffect {
            reduceMotion: root.reduceMotion
            id: effect
            property CalendarEventsModel rows
            property bool leaving: false
            readonly property bool settled: isActive && progress === 1
            width: root.width
            height: root.height
            isActive: false
            onShownChanged: if (leaving && shown <= 0) effect.destroy()
            onSettledChanged: if (settled) effect.reportRows()
            // The Nook stays built while the notch is closed: a list settled then is reported
            // again once the opened page takes hits and has grown in.
            onVisibleChanged: if (visible && enabled && settled) reportAgain.restart()
            onEnabledChanged: if (visible && enabled && settled) reportAgain.restart()
            Timer {
                id: reportAgain
                interval: 700
                onTriggered: if (effect.visible && effect.enabled && effect.settled) effect.reportRows()
            }

            // Logs where each row of the settled list lies (debugging and the program's checks).
            function reportRows() {
                const rows = list.contentItem.children
                for (let i = 0; i < rows.length; ++i) {
                    if (rows[i].identity !== undefined)
                        rows[i].report()
                }
            }

            ScaleAndBlurEffect {
                reduceMotion: root.reduceMotion
                objectName: "emptyState"
                anchors.fill: parent
                isActive: !effect.rows || effect.rows.count === 0
                Column {
                    anchors.centerIn: parent
                    width: parent.width - 24
                    spacing: 6
                    opacity: 0.5
                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/tarvik/symbols/calendar.badge.checkmark.svg"
                        sourceSize: Qt.size(22, 22)
                    }
                    Text {
                        width: parent.width
                        text: root.controller ? root.controller.emptyText : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 12
                        color: Assets.nonShockingWhite
                    }
                }
            }

            ScaleAndBlurEffect {
                reduceMotion: root.reduceMotion
                anchors.fill: parent
                isActive: effect.rows !== null && effect.rows.count > 0
                FadeOnEdges {
                    anchors.fill: parent
                    horizontal: false
                    startLength: 16
                    endLength: 16
                    curve: Easing.InOutQuad
                    ListView {
                        id: list
                        objectName: "eventList"
                        anchors.fill: parent
                        model: effect.rows
                        topMargin: 16
                        bottomMargin: 20
                        // Rows are made as they come into sight, with little made ahead.
                        cacheBuffer: 40
                        clip: true
                        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
                        delegate: CalendarEventView {
                            x: 8
                            listWidth: root.width
                            controller: root.controller
                            glass: root.glass
                            settled: effect.settled
                        }
                    }
                }
            }
        }
    }

    function replace() {
        if (current) {
            current.leaving = true
            current.isActive = false
        }
        current = listComponent.createObject(root, { rows: controller ? controller.events : null })
        current.isActive = true
    }
    Connections {
        target: root.controller
        function onListChanged() { root.replace() }
    }
    // A list is made once the controller has built its first one.
    Component.onCompleted: if (!current && controller && controller.listKey > 0) replace()
}
