import QtQuick
import QtMultimedia

// A player's video filling the view and cropped to it, without controls.
VideoOutput {
    id: root
    // A MediaPlayer (or a looping player); the view becomes its video output.
    required property var player

    fillMode: VideoOutput.PreserveAspectCrop

    onPlayerChanged: if (player) player.videoOutput = root
    Component.onCompleted: if (player) player.videoOutput = root
}
