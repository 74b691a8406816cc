import QtQuick
import Tarvik.UiKit
import Qt.labs.lottieqt
import Tarvik.Onboarding

// One gesture of the tutorial: a small looping animation over its sentence.
Column {
    id: root

    property string animation
    property string description
    property real rotate: 0

    width: 150
    spacing: 6

    // A missing or unreadable animation leaves its 48 × 48 space empty.
    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 48
        height: 48
        rotation: root.rotate
        Accessible.ignored: true
        LottieAnimation {
            id: player
            anchors.centerIn: parent
            source: "qrc:/tarvik/animations/" + root.animation + ".json"
            autoPlay: false
            loops: LottieAnimation.Infinite
            scale: Math.min(48 / Math.max(1, width), 48 / Math.max(1, height))
            visible: status === LottieAnimation.Ready
            onStatusChanged: if (status === LottieAnimation.Ready) IntroRules.play(player)
        }
    }
    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: root.description
        textFormat: Text.PlainText
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font.pixelSize: 12
        color: Assets.nonShockingWhite
        opacity: 0.75
    }
}
