import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Media
import Tarvik.UiKit

// A feature card of the what's-new page: its looping clip beside its title and text. The
// clip plays while the card is shown.
Row {
    id: root

    // A looping player; the page shows a card only for a player it has.
    required property AVLooperPlayer player
    property string title
    property string description
    property real videoHeight: 120

    spacing: 24

    Component.onCompleted: if (player) player.play()
    Component.onDestruction: if (player) player.pause()

    // The clip, rounded, over a faint tile until its first frame.
    Item {
        width: 250
        height: root.videoHeight
        Accessible.ignored: true
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        VPlayer {
            id: video
            objectName: "featureVideo"
            anchors.fill: parent
            player: root.player
            layer.enabled: true
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: video.width
                    height: video.height
                    radius: 16
                }
            }
        }
    }
    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: 320
        spacing: 2
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            color: Assets.nonShockingWhite
        }
        Text {
            width: parent.width
            text: root.description
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            font.weight: Font.Light
            color: Assets.nonShockingWhite
            opacity: 0.75
        }
    }
}
