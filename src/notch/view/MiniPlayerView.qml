import QtQuick

// The open bar's small player: the album cover's place, 3 pt in, corners of 8 pt. The
// playback buttons belong to the media views, which this module does not link.
Item {
    width: 30
    height: 30
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.12)
    }
}
