import QtQuick
import Tarvik.GlassButtons
import Tarvik.Media

// A previous or next button: on each tap its pair of triangles slides one step in the
// button's direction while a third grows in behind and the front one shrinks away.
WidgetGlassButtonStyle {
    id: root
    required property string direction // "next" or "previous"
    property real iconSize: 10
    property bool isAnimating: false
    // 0 is the rest pose, 1 the moved pose; the skip spring carries it between.
    property real progress: 0
    property real hoverAmount: hovering ? 1 : 0
    readonly property bool hovering: hovered
    readonly property bool isPrevious: direction === "previous"
    // The track buttons always drive the shared model.
    readonly property MediaControls controls: MediaViews.controls(MediaManager, root)
    readonly property int animationCount: controls ? (isPrevious ? controls.previousTaps : controls.nextTaps) : 0

    readonly property var incomingRest: MediaViews.trianglePose(0, false, false)
    readonly property var incomingMoved: MediaViews.trianglePose(0, true, false)
    readonly property var leadRest: MediaViews.trianglePose(1, false, false)
    readonly property var leadMoved: MediaViews.trianglePose(1, true, false)
    readonly property var trailingRest: MediaViews.trianglePose(2, false, false)
    readonly property var trailingMoved: MediaViews.trianglePose(2, true, false)
    readonly property real pairAlpha: mix(MediaViews.trianglePose(1, false, false).fillAlpha,
                                          MediaViews.trianglePose(1, false, true).fillAlpha, hoverAmount)

    function mix(rest, moved, amount) { return rest + (moved - rest) * amount }

    buttonHeight: 27
    // MediaControls.Direction: 0 next, 1 previous.
    onClicked: controls.tapTrack(isPrevious ? 1 : 0)
    onAnimationCountChanged: {
        isAnimating = true
        skip.restart()
    }

    Behavior on hoverAmount { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

    NumberAnimation {
        id: skip
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: MediaViews.skipDuration
        easing: MediaViews.skipEasing
        // Back to rest at once: the moved pose looks like the rest pose.
        onFinished: {
            root.progress = 0
            root.isAnimating = false
        }
    }

    Item {
        anchors.centerIn: parent
        width: 27
        height: 27

        // The incoming triangle at the leading edge; the pair fills the rest of the frame
        // (overlapping by 6) with its two triangles centred in it.
        Item {
            id: triangles
            objectName: "triangles"
            anchors.fill: parent
            transform: Scale {
                origin.x: triangles.width / 2
                origin.y: triangles.height / 2
                xScale: root.isPrevious ? -1 : 1
            }

            RoundedTriangle {
                objectName: "incoming"
                anchors.verticalCenter: parent.verticalCenter
                width: root.iconSize
                height: root.iconSize
                cornerRadius: 1.1
                color: Qt.rgba(1, 1, 1, root.mix(root.incomingRest.fillAlpha, root.incomingMoved.fillAlpha, root.progress))
                scale: root.mix(root.incomingRest.scale, root.incomingMoved.scale, root.progress)
                opacity: root.mix(root.incomingRest.opacity, root.incomingMoved.opacity, root.progress)
                transform: Translate { x: root.mix(root.incomingRest.offset, root.incomingMoved.offset, root.progress) }
            }
            Item {
                x: root.iconSize - 6
                width: parent.width - x
                height: parent.height
                Row {
                    anchors.centerIn: parent
                    spacing: -3
                    RoundedTriangle {
                        objectName: "lead"
                        width: root.iconSize
                        height: root.iconSize
                        cornerRadius: 1.1
                        color: Qt.rgba(MediaViews.nonShockingWhite.r, MediaViews.nonShockingWhite.g,
                                       MediaViews.nonShockingWhite.b, root.pairAlpha)
                        scale: root.mix(root.leadRest.scale, root.leadMoved.scale, root.progress)
                        opacity: root.mix(root.leadRest.opacity, root.leadMoved.opacity, root.progress)
                        transform: Translate { x: root.mix(root.leadRest.offset, root.leadMoved.offset, root.progress) }
                    }
                    RoundedTriangle {
                        objectName: "trailing"
                        width: root.iconSize
                        height: root.iconSize
                        cornerRadius: 1.1
                        color: Qt.rgba(MediaViews.nonShockingWhite.r, MediaViews.nonShockingWhite.g,
                                       MediaViews.nonShockingWhite.b, root.pairAlpha)
                        scale: root.mix(root.trailingRest.scale, root.trailingMoved.scale, root.progress)
                        opacity: root.mix(root.trailingRest.opacity, root.trailingMoved.opacity, root.progress)
                        transform: Translate { x: root.mix(root.trailingRest.offset, root.trailingMoved.offset, root.progress) }
                    }
                }
            }
        }
    }
}
