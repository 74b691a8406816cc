import QtQuick
import Tarvik.UiKit
import Qt5Compat.GraphicalEffects
import Tarvik.Onboarding

// One permission page: what the permission is for, what is lost without it and where it
// stands, watched while the page shows; a grant seen here is celebrated, then the page
// moves on by itself.
IntroCard {
    id: root

    property string permission
    property bool reduceMotion: false
    readonly property alias step: step
    signal next()

    readonly property color accent: step.accent
    readonly property int statusDuration: step.statusAnimated ? (reduceMotion ? 200 : IntroRules.springDuration(0.5, 0.8)) : 0
    readonly property var statusEasing: reduceMotion ? IntroRules.pageEasing(true, false) : IntroRules.springEasing(0.5, 0.8)

    size: Qt.size(448, 136)

    PermissionStep {
        id: step
        permission: root.permission
        onAdvance: root.next()
    }
    Component.onCompleted: step.start()

    Row {
        width: parent.width
        spacing: 14

        // The icon tile.
        Item {
            width: 40
            height: 40
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: step.granted ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.22) : Qt.rgba(1, 1, 1, 0.1)
                border.width: 1
                border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, step.granted ? 0.4 : 0)
                Behavior on color {
                    ColorAnimation { duration: root.statusDuration; easing: root.statusEasing }
                }
            }
            Item {
                id: symbolBox
                anchors.centerIn: parent
                width: 24
                height: 24
                Image {
                    id: symbol
                    anchors.fill: parent
                    source: step.symbol ? "qrc:/tarvik/symbols/" + step.symbol + ".svg" : ""
                    sourceSize: Qt.size(48, 48)
                    fillMode: Image.PreserveAspectFit
                    visible: false
                }
                ColorOverlay {
                    anchors.fill: parent
                    source: symbol
                    color: step.granted ? root.accent : "white"
                }
                // A bounce for each grant seen here; none under reduce motion.
                SequentialAnimation on scale {
                    id: bounce
                    running: false
                    NumberAnimation { to: 1.25; duration: 120; easing.type: Easing.OutQuad }
                    NumberAnimation { to: 1.0; duration: 260; easing.type: Easing.OutBack }
                }
                Connections {
                    target: step
                    function onCelebrateChanged() {
                        if (!root.reduceMotion)
                            bounce.restart()
                    }
                }
            }
            // The check badge while granted.
            Item {
                width: 23
                height: 23
                x: parent.width - width + 6
                y: parent.height - height + 6
                opacity: step.granted ? 1 : 0
                scale: step.granted || root.reduceMotion ? 1 : 0.2
                Behavior on opacity { NumberAnimation { duration: root.statusDuration; easing: root.statusEasing } }
                Behavior on scale { NumberAnimation { duration: root.statusDuration; easing: root.statusEasing } }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "black"
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    radius: 10
                    color: root.accent
                    Image {
                        anchors.centerIn: parent
                        width: 11
                        height: 11
                        source: "qrc:/tarvik/symbols/checkmark.svg"
                        sourceSize: Qt.size(22, 22)
                    }
                }
            }
        }

        Column {
            width: parent.width - 40 - 14
            spacing: 3
            Text {
                width: parent.width
                text: step.title
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Assets.nonShockingWhite
            }
            Text {
                width: parent.width
                text: step.purpose
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: Assets.nonShockingWhite
                opacity: 0.75
            }
            Text {
                objectName: "statusLine"
                width: parent.width
                text: step.statusLine
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: step.statusColor
                Behavior on color {
                    ColorAnimation { duration: root.statusDuration; easing: root.statusEasing }
                }
            }
        }
    }

    actions: [
        Repeater {
            model: step.buttons
            IntroGlassButton {
                required property string modelData
                text: modelData
                primary: step.isPrimary(modelData)
                emphasis: primary ? 1.0 : step.laterEmphasis
                onClicked: step.press(modelData)
            }
        }
    ]
}
