import QtQuick
import QtQuick.Shapes
import QtMultimedia
import Tarvik.Media

// A player's video covering the whole view, centred across, at `verticalAnchor` (0 shows
// its top, 1 its bottom), optionally cut to `contour`.
Item {
    id: root
    // A MediaPlayer; the view becomes its video output.
    required property var player
    property real verticalAnchor: 0
    // A function from the view's rectangle to an SVG path text in the view's coordinates;
    // null shows the whole view.
    property var contour: null
    property real videoOpacity: 1
    // Extended dynamic range is not available on this display server.
    property bool isHDR: false
    // When set, the player plays into it and the view shows only the frames it presents.
    property VideoFrameGate gate: null

    readonly property size naturalSize: Qt.size(output.sourceRect.width, output.sourceRect.height)
    readonly property rect videoFrame: MediaViews.videoFrame(Qt.size(width, height), naturalSize, verticalAnchor)
    readonly property bool anchored: videoFrame.width > 0 && videoFrame.height > 0
    readonly property string contourPath: contour ? contour(Qt.rect(0, 0, width, height)) : ""

    clip: true
    opacity: videoOpacity

    onPlayerChanged: attach()
    onGateChanged: attach()
    Component.onCompleted: attach()
    function attach() {
        if (gate)
            gate.output = output.videoSink
        if (player)
            player.videoOutput = gate ? gate.input : output
    }

    Item {
        id: content
        anchors.fill: parent
        layer.enabled: root.contourPath !== ""
        layer.effect: ShaderEffect {
            property var maskSource: ShaderEffectSource {
                sourceItem: mask
                hideSource: true
            }
            fragmentShader: "qrc:/Tarvik/Media/shaders/contourMask.frag.qsb"
        }

        VideoOutput {
            id: output
            objectName: "videoOutput"
            x: root.anchored ? root.videoFrame.x : 0
            y: root.anchored ? root.videoFrame.y : 0
            width: root.anchored ? root.videoFrame.width : root.width
            height: root.anchored ? root.videoFrame.height : root.height
            fillMode: root.anchored ? VideoOutput.Stretch : VideoOutput.PreserveAspectCrop
        }
    }

    Shape {
        id: mask
        anchors.fill: parent
        visible: root.contourPath !== ""
        ShapePath {
            fillRule: ShapePath.WindingFill
            fillColor: "white"
            strokeWidth: -1
            PathSvg { path: root.contourPath }
        }
    }
}
