import QtQuick
import Tarvik.Media

// A track's cover with rounded corners, or a placeholder while the track has none.
Item {
    id: root

    // The artwork's identity, for views that animate a change of cover.
    property string artworkId
    property var artwork
    property real cornerRadius: 8

    Rectangle {
        objectName: "coverPlaceholder"
        anchors.fill: parent
        visible: !cover.hasImage
        radius: root.cornerRadius
        color: Qt.rgba(1, 1, 1, 0.12)
        Image {
            anchors.centerIn: parent
            width: parent.width / 2
            height: width
            sourceSize: Qt.size(64, 64)
            source: "qrc:/tarvik/symbols/music.note.png"
            opacity: 0.5
        }
    }
    AlbumCoverImage {
        id: cover
        objectName: "coverImage"
        anchors.fill: parent
        image: root.artwork
        cornerRadius: root.cornerRadius
    }
}
