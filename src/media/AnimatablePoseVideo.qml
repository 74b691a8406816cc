import QtQuick
import Tarvik.Media

// An anchored video whose outline and opacity follow `pose`: the caller animates the pose,
// and every value it passes through shapes the video anew.
Item {
    id: root
    property real pose: 0
    // A MediaPlayer (or a looping player).
    required property var player
    property real verticalAnchor: 0
    // function(pose, rect) -> SVG path text in the view's coordinates; null shows the whole view.
    property var contour: null
    // function(pose) -> opacity; null shows the video opaque.
    property var opacityForPose: null
    property bool isHDR: false
    // Frames shown only as it presents them (see VerticalAlignedVideoView).
    property VideoFrameGate gate: null

    // A NaN pose would read as open.
    readonly property real finitePose: isFinite(pose) ? pose : 0

    VerticalAlignedVideoView {
        id: video
        objectName: "poseVideo"
        anchors.fill: parent
        player: root.player
        verticalAnchor: root.verticalAnchor
        isHDR: root.isHDR
        gate: root.gate
        // A new function per pose, so the view's outline is re-read at each one.
        contour: root.contour ? root.outlineAt(root.finitePose) : null
        videoOpacity: {
            const o = root.opacityForPose ? Number(root.opacityForPose(root.finitePose)) : 1
            return isFinite(o) ? Math.max(0, Math.min(1, o)) : 0
        }
    }

    function outlineAt(p) {
        return function(rect) {
            const path = String(root.contour(p, rect))
            // A path with a non-finite number hides the video rather than showing it uncut.
            return /NaN|Infinity/.test(path) ? "M 0 0" : path
        }
    }
}
