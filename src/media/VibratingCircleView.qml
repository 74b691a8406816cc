import QtQuick
import Tarvik.Media

// Four thin rings wobbling with noise while media plays, standing still on a pause.
// Frames run only while they move, at up to 30 a second.
Item {
    id: root

    property color color: MediaViews.nonShockingWhite
    property bool isPlaying: false
    readonly property alias animating: rings.animating

    VibratingCircleRings {
        id: rings
        objectName: "vibratingRings"
        anchors.fill: parent
        views: MediaViews
        color: root.color
        isPlaying: root.isPlaying
    }

    FrameAnimation {
        running: rings.animating
        onTriggered: rings.frame(elapsedTime)
    }
}
