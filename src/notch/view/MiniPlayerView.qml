import QtQuick
import Tarvik.Media
import Tarvik.UiKit.Motion

// The open bar's small player: the shared track's cover and its playback buttons. A new
// track (not a new position in the same one) springs the cover in.
Row {
    id: root

    property bool reduceMotion: false
    readonly property string trackId: MediaManager.trackId

    spacing: 2

    onTrackIdChanged: trackChange.restart()

    Item {
        width: 30
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        AlbumCoverView {
            id: cover
            objectName: "miniCover"
            anchors.fill: parent
            anchors.margins: 3
            artworkId: MediaManager.artworkKey
            artwork: MediaManager.albumArt
            cornerRadius: 8
        }
    }
    MediaControlsView {
        objectName: "miniControls"
        anchors.verticalCenter: parent.verticalCenter
        mediaControls: MediaManager
        spacing: 1.5
        reduceMotion: root.reduceMotion
    }

    ParallelAnimation {
        id: trackChange
        NumberAnimation {
            target: cover
            property: "scale"
            from: 0.8
            to: 1
            duration: Springs.duration("standardSpring")
            easing: Springs.easing("standardSpring")
        }
        NumberAnimation {
            target: cover
            property: "opacity"
            from: 0
            to: 1
            duration: Springs.duration("standardSpring")
            easing: Springs.easing("standardSpring")
        }
    }
}
