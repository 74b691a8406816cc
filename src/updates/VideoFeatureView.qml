import QtQuick
import QtMultimedia
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit

// A feature card of the what's-new page: its clip looping beside its title and text. The
// clip plays while the card is shown.
Row {
    id: root

    property url source
    property string title
    property string description
    property real videoHeight: 120
    // The player is made once the page is on screen, so the page shows without waiting for
    // the media backend; it plays while the card lives.
    property bool playerWanted: false

    spacing: 24

    // The clip, rounded; a plain rounded tile until the player is made.
    Item {
        width: 250
        height: root.videoHeight
        Accessible.ignored: true
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        Loader {
            anchors.fill: parent
            active: root.playerWanted
            sourceComponent: Item {
                MediaPlayer {
                    id: player
                    objectName: "featureClip"
                    source: root.source
                    loops: MediaPlayer.Infinite
                    videoOutput: video
                    Component.onCompleted: play()
                    Component.onDestruction: pause()
                    // The FFmpeg backend ignores `loops` and stops at the end: start the next
                    // round once it has finished reporting it. A clip without a length is not
                    // restarted, so a broken file cannot spin.
                    onMediaStatusChanged: if (mediaStatus === MediaPlayer.EndOfMedia && duration > 0)
                                              Qt.callLater(restart)
                    function restart() {
                        if (mediaStatus !== MediaPlayer.EndOfMedia)
                            return
                        position = 0
                        play()
                    }
                }
                VideoOutput {
                    id: video
                    objectName: "featureVideo"
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectCrop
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
