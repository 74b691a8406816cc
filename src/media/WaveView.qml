import QtQuick
import QtQuick.Shapes
import Tarvik.Media

// Three thin curves across the view taking a new random shape every 0.6 s while media
// plays; each change eases over 0.9 s from the curve on screen. None before the first tick.
Item {
    id: root

    property real volume: 1
    property color color: MediaViews.nonShockingWhite
    property bool isPlaying: false
    readonly property alias model: waves

    WaveModel {
        id: waves
        views: MediaViews
        isPlaying: root.isPlaying
        volume: root.volume
        color: root.color
        size: Qt.size(root.width, root.height)
    }

    Shape {
        id: shape
        objectName: "waveShape"
        anchors.fill: parent
        visible: waves.shown
        layer.enabled: visible
        layer.samples: 4

        WaveShapePath {
            curve: waves.curves.length > 2 ? waves.curves[2] : null
            animated: waves.shown
            strokeColor: waves.colors[2]
            midY: root.height / 2
            endX: root.width
        }
        WaveShapePath {
            curve: waves.curves.length > 1 ? waves.curves[1] : null
            animated: waves.shown
            strokeColor: waves.colors[1]
            midY: root.height / 2
            endX: root.width
        }
        // Wave 0 on top.
        WaveShapePath {
            curve: waves.curves.length > 0 ? waves.curves[0] : null
            animated: waves.shown
            strokeColor: waves.colors[0]
            midY: root.height / 2
            endX: root.width
        }
    }
}
