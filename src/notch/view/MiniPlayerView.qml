import QtQuick
import Tarvik.Media

// The open bar's small player: the album cover and the playback buttons of the shared
// media model.
Row {
    spacing: 2

    // The cover's place until the media views draw the artwork here.
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        Rectangle {
            anchors.fill: parent
            anchors.margins: 3
            radius: 8
            color: Qt.rgba(1, 1, 1, 0.12)
        }
    }
    MediaControlsView {
        anchors.verticalCenter: parent.verticalCenter
        mediaControls: MediaManager
    }
}
