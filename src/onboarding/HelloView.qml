import QtQuick
import Tarvik.UiKit
import Qt.labs.lottieqt
import Qt5Compat.GraphicalEffects
import Tarvik.Onboarding

// The welcome page: the mascot, the greeting animation, two lines that appear one after
// the other and "Get Started". Shown again (back from the look page) it starts revealed.
Item {
    id: root

    property bool again: false
    property bool reduceMotion: false
    property bool transluscent: true
    property size notchSize: Qt.size(184, 32)
    signal getStarted()

    // The mascot finished its entrance.
    property bool arrived: again

    readonly property int animDuration: IntroRules.pageDuration(reduceMotion, transluscent)
    readonly property var animEasing: IntroRules.pageEasing(reduceMotion, transluscent)

    implicitWidth: Math.max(column.implicitWidth + 32, 150 + 32)
    implicitHeight: column.implicitHeight + 32

    RevealSequence {
        id: reveal
    }
    Component.onCompleted: reveal.start(root.again)
    Component.onDestruction: reveal.cancel()

    // The soft shade under the physical notch.
    Rectangle {
        id: shade
        anchors.horizontalCenter: parent.horizontalCenter
        y: -root.notchSize.height * 1.15
        width: root.notchSize.width * 1.025
        height: root.notchSize.height * 1.15
        radius: Math.min(10, height / 2)
        color: "black"
        layer.enabled: true
        layer.effect: FastBlur { radius: 12; transparentBorder: true }
        Accessible.ignored: true
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Item {
            id: mascotBox
            width: parent.width
            height: root.arrived ? mascot.implicitHeight + 38 : 0
            Behavior on height {
                NumberAnimation { duration: root.animDuration; easing: root.animEasing }
            }
            // Loaded by address when this page is made: the 3D engine and its libraries'
            // types stay out of every start that shows no introduction.
            Loader {
                id: mascot
                anchors.horizontalCenter: parent.horizontalCenter
                y: root.arrived ? 12 : 0
                Component.onCompleted: setSource("qrc:/Tarvik/Mascot/NeonSmile3DView.qml",
                                                 { smileHeight: 56, again: root.again, target: start })
            }
            Connections {
                target: mascot.item
                function onArrive() { root.arrived = true }
            }
        }

        // The greeting animation: once, up to its middle, over two soft shadows.
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 150
            height: 30
            Accessible.ignored: true
            layer.enabled: greeting.visible
            layer.effect: DropShadow {
                radius: 3
                samples: 7
                verticalOffset: 1
                color: Qt.rgba(0, 0, 0, 0.45)
                transparentBorder: true
            }
            Item {
                anchors.fill: parent
                layer.enabled: greeting.visible
                layer.effect: DropShadow {
                    radius: 10
                    samples: 21
                    verticalOffset: 2
                    color: Qt.rgba(0, 0, 0, 0.6)
                    transparentBorder: true
                }
                LottieAnimation {
                    id: greeting
                    source: "qrc:/tarvik/animations/hello.json"
                    autoPlay: false
                    loops: 1
                    // Fills the 150 × 30 frame, keeping the animation's proportions.
                    readonly property real fill: Math.max(150 / Math.max(1, width), 30 / Math.max(1, height))
                    anchors.centerIn: parent
                    scale: fill
                    visible: status === LottieAnimation.Ready
                    onStatusChanged: if (status === LottieAnimation.Ready) IntroRules.playHalf(greeting)
                }
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 1

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: reveal.step >= 1
                opacity: visible ? 0.9 : 0
                Behavior on opacity {
                    NumberAnimation { duration: root.animDuration; easing: root.animEasing }
                }
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Welcome to ") + "TARVIK!"
                Text {
                    text: qsTr("Welcome to ")
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Assets.nonShockingWhite
                    Accessible.ignored: true
                }
                Text {
                    text: "TARVIK!"
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    color: Assets.nonShockingWhite
                    Accessible.ignored: true
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: reveal.step >= 2
                opacity: visible ? 0.6 : 0
                Behavior on opacity {
                    NumberAnimation { duration: root.animDuration; easing: root.animEasing }
                }
                text: qsTr("A new way to interact with your mac")
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font.pixelSize: 14
                color: Assets.nonShockingWhite
            }
        }

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: reveal.step >= 3
            width: actions.implicitWidth
            height: actions.implicitHeight + 6
            opacity: visible ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: root.animDuration; easing: root.animEasing }
            }
            IntroActions {
                id: actions
                y: 6
                IntroGlassButton {
                    id: start
                    objectName: "getStarted"
                    text: qsTr("Get Started")
                    primary: true
                    onClicked: root.getStarted()
                }
            }
        }
    }
}
