import QtQuick
import Tarvik.Media

// Three thin bars that jump while media plays, scaled by the output volume, sinking to
// their floor on a pause. Frames run only while the bars move.
Item {
    id: root

    property bool isPlaying: false
    property real volume: 1
    property color color: MediaViews.nonShockingWhite
    readonly property alias animating: spectrograph.animating

    AudioSpectrographModel {
        id: spectrograph
        views: MediaViews
        isPlaying: root.isPlaying
        volume: root.volume
        size: Qt.size(root.width, root.height)
    }

    FrameAnimation {
        running: spectrograph.animating
        onTriggered: spectrograph.frame(elapsedTime)
    }

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            readonly property rect bar: spectrograph.bars[index]
            objectName: "spectrographBar" + index
            x: bar.x
            y: bar.y
            width: bar.width
            height: bar.height
            radius: 1
            color: root.color
        }
    }
}
