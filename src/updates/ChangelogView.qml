import QtQuick
import Tarvik.GlassButtons
import Tarvik.Media
import Tarvik.UiKit
import Tarvik.Updates

// The what's-new page: the program and its version, a card per new feature with its clip
// playing in a loop, the other new things and the fixes, and "Cool!" to close.
Item {
    id: root

    // Asks the window that shows the page to close.
    signal closeWindow()
    // The height of the scrolling content.
    property real scrollHeight: 680
    // The cards' looping players, made once for the page by the window that shows it;
    // null until then, and for a clip that cannot play.
    property AVLooperPlayer timerPlayer: null
    property AVLooperPlayer todoPlayer: null

    readonly property color white: Assets.nonShockingWhite

    implicitWidth: 728
    implicitHeight: scrollHeight

    VisualEffectViews {
        anchors.fill: parent
        material: VisualEffect.popover
    }
    Image {
        anchors.fill: parent
        source: "qrc:/tarvik/images/changelogGradient.png"
        fillMode: Image.PreserveAspectCrop
        opacity: 0.4
    }

    // Decorations, still while the page scrolls.
    Item {
        anchors.fill: parent
        opacity: 0.5
        Accessible.ignored: true
        Image {
            x: 25
            y: 90
            width: 123
            height: 84
            fillMode: Image.PreserveAspectFit
            source: "qrc:/tarvik/images/leftDecoration.png"
        }
        Column {
            anchors.right: parent.right
            anchors.rightMargin: 25
            y: 90
            spacing: 25
            Image {
                y: 4
                width: 111
                height: 72
                fillMode: Image.PreserveAspectFit
                source: "qrc:/tarvik/images/rightDecoration.png"
            }
            Image {
                width: 111
                height: 72
                fillMode: Image.PreserveAspectFit
                source: "qrc:/tarvik/images/makerSignature.png"
                rotation: 22
            }
        }
    }

    Flickable {
        id: scroll
        objectName: "changelogScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: 64
            y: 32
            width: scroll.width - 128
            spacing: 32

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 128
                    height: 128
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/tarvik/images/internalAppIcon.png"
                    Accessible.ignored: true
                }
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        Text {
                            id: name
                            text: WhatsNew.version !== "" ? "TARVIK! " : "TARVIK!"
                            textFormat: Text.PlainText
                            font.pixelSize: 26
                            font.bold: true
                            color: root.white
                        }
                        Text {
                            anchors.baseline: name.baseline
                            visible: WhatsNew.version !== ""
                            text: "v" + WhatsNew.version
                            textFormat: Text.PlainText
                            font.pixelSize: 22
                            font.weight: Font.ExtraLight
                            font.italic: true
                            color: root.white
                            opacity: 0.75
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Timers, todos, and a lot more.")
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        color: root.white
                    }
                }
            }

            Column {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 600
                spacing: 24

                Column {
                    spacing: 20
                    // A card shows only for a player that exists.
                    Repeater {
                        model: [
                            { player: "timerPlayer", title: qsTr("New Timer widget"),
                              text: qsTr("Scrollable wheels with haptic feedback and a Liquid Glass focus pill, calendar-style scroll glue, and progressive blur.") },
                            { player: "todoPlayer", title: qsTr("New To-do list widget"),
                              text: qsTr("A quick task list with favorites, completion, and auto-archiving.") }
                        ]
                        Loader {
                            required property var modelData
                            readonly property AVLooperPlayer player: root[modelData.player]
                            active: player !== null
                            sourceComponent: VideoFeatureView {
                                objectName: "featureCard"
                                player: parent.player
                                title: parent.modelData.title
                                description: parent.modelData.text
                                videoHeight: 120
                            }
                        }
                    }
                }

                Column {
                    spacing: 16
                    Text {
                        text: qsTr("Also new:")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: root.white
                    }
                    Column {
                        spacing: 12
                        ChangelogItem { icon: "\u{1F3B5}"; text: qsTr("Media: pick which Now Playing source to show, plus a draggable progress scrubber.") }
                        ChangelogItem { icon: "\u{1F50B}"; text: qsTr("New Battery live activity — plugged, unplugged, full, and low-battery transitions.") }
                        ChangelogItem { icon: "\u{1F535}"; text: qsTr("New Bluetooth live activity — device connect and disconnect.") }
                        ChangelogItem { icon: "\u{1F441}\u{FE0F}"; text: qsTr("Per-activity visibility control in fullscreen.") }
                        ChangelogItem { icon: "\u{1F5C2}\u{FE0F}"; text: qsTr("Smarter Tray: stack multiple dropped files at once, persistence across restarts, paste from clipboard, and Option-drag to move.") }
                    }
                }

                Column {
                    spacing: 16
                    Text {
                        text: qsTr("Fixes & improvements:")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: root.white
                    }
                    Column {
                        spacing: 12
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Settings window is now resizable, self-recovers from a corrupted size, and the tabs scroll properly.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Notch overhaul: first-click absorption, cursor tracking, keyboard focus, and text editing all fixed.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Media: progress advances live, livelier circle/waves effects, and Now Playing detection restored.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Battery no longer fires a quick peek on every 1% change.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("To-do: right-click delete no longer closes the Nook, plus input focus fixes.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Calendar: event sync, overnight-event filtering, and end-of-event live activity dismiss.") }
                        ChangelogItem { icon: "\u{1F6E0}\u{FE0F}"; text: qsTr("Notes: data-loss prevention and an observer leak fix.") }
                    }
                }
            }

            ShrinkOnClick {
                anchors.horizontalCenter: parent.horizontalCenter
                minSize: 0.95
                implicitWidth: cool.implicitWidth + 32
                implicitHeight: cool.implicitHeight + 16
                Accessible.name: cool.text
                onClicked: root.closeWindow()
                background: Rectangle {
                    radius: 12
                    color: "#0a84ff"
                }
                contentItem: Text {
                    id: cool
                    text: qsTr("Cool!")
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: root.white
                    Accessible.ignored: true
                }
            }
        }
    }
}
