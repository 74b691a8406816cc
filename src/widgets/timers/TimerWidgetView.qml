import QtQuick
import Tarvik.Timers

// The Nook's timer widget: the countdowns with "Add Timer" above them, or an empty state;
// the creator panel in their place while a timer is being set. Shown empty, it opens
// straight into the creator.
Item {
    id: root

    property var environment: null
    property int arrayPosition: 3
    readonly property var prefs: environment ? environment.timerWidgetSettings : undefined
    readonly property real internalPadding: environment && environment.nookSettings
                                            && environment.nookSettings.widgetsPadding !== undefined
                                            ? environment.nookSettings.widgetsPadding : 12
    readonly property var insets: Timers.insets(arrayPosition, internalPadding,
                                                environment ? environment.generalSettings : undefined)
    readonly property var store: Timers.store
    readonly property bool empty: !store || store.timers.length === 0
    property bool nookScrubbing: false
    property bool showingCreator: false

    width: 50 * (prefs && prefs.size ? prefs.size.width.value : 4)

    // The Nook page stays built while the notch is closed: showing it is appearing.
    function appear() {
        if (empty)
            showingCreator = true
    }
    onVisibleChanged: if (visible) appear()
    Component.onCompleted: if (visible) appear()

    Item {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: root.arrayPosition === 0 ? 0 : root.internalPadding
        anchors.rightMargin: root.arrayPosition === 2 ? 0 : root.internalPadding

        Item {
            id: listLayer
            anchors.fill: parent
            anchors.bottomMargin: root.insets.bottom
            anchors.leftMargin: root.insets.leading
            anchors.rightMargin: root.insets.trailing
            visible: opacity > 0
            opacity: root.showingCreator ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }

            // The empty state.
            Column {
                objectName: "emptyState"
                visible: root.empty
                anchors.centerIn: parent
                spacing: 8
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/tarvik/symbols/timer.svg"
                    width: 24
                    height: 24
                    sourceSize: Qt.size(48, 48)
                    opacity: 0.28
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "No timers running"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
                TimerAddButton { anchors.horizontalCenter: parent.horizontalCenter; onClicked: root.showingCreator = true }
            }

            Flickable {
                objectName: "timerList"
                visible: !root.empty
                anchors.fill: parent
                anchors.rightMargin: root.insets.trailing
                contentHeight: list.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: list
                    width: parent.width
                    spacing: 4
                    TimerAddButton { onClicked: root.showingCreator = true }
                    Repeater {
                        model: root.store ? root.store.timers : []
                        delegate: TimerRowView {
                            required property var modelData
                            entry: modelData
                            width: list.width
                            showSeconds: root.prefs ? root.prefs.showSeconds !== false : true
                        }
                    }
                }
            }
        }

        Loader {
            id: creator
            objectName: "creatorLoader"
            anchors.fill: parent
            active: root.showingCreator
            sourceComponent: TimerCreatorView {
                objectName: "timerCreator"
                insets: root.insets
                environment: root.environment
                nookScrubbing: root.nookScrubbing
                onCloseRequested: root.showingCreator = false
                opacity: 0
                scale: 0.96
                transformOrigin: Item.Top
                Component.onCompleted: { opacity = 1; scale = 1 }
                Behavior on opacity { NumberAnimation { duration: 220 } }
                Behavior on scale { SpringAnimation { spring: 6; damping: 0.78 } }
            }
        }
    }
}
