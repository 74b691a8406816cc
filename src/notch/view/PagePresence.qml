import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// A page of the open notch that comes and goes with the page transition in force when it
// changes: growing out of a point above its top centre and sharpening from a blur as the
// notch opens, sliding in or out sideways while the classic pages swap, fading with reduced
// motion, or at once while the glass pages swap (their swipe moves them instead). It stays
// mounted while it leaves; at rest nothing runs.
Item {
    id: root

    default property alias content: holder.data
    property bool shown: false
    // A PageTransition: kind (0 classic scale-and-blur, 1 glass scale-and-blur, 2 opacity,
    // 3 swap slide, 4 identity), insertX, removeX.
    property var transition

    // How far the page is in: 1 shown, 0 gone; how the current change draws it.
    property real progress
    Component.onCompleted: progress = shown ? 1 : 0
    property int kind: 4
    property real slideX: 0
    readonly property real inness: Math.max(0, Math.min(progress, 1.2))
    readonly property bool scaleBlur: kind === 0 || kind === 1
    readonly property var absent: ViewKit.scaleAndBlurLook(false, 30)
    readonly property var present: ViewKit.scaleAndBlurLook(true, 30)

    // Mounted from the moment it is shown (its coming may wait a little) until it has gone.
    visible: shown || inness > 0
    z: inness < 1 && (scaleBlur || kind === 3) ? -1 : 0

    onShownChanged: {
        motion.stop()
        kind = transition ? transition.kind : 4
        slideX = !transition ? 0 : shown ? transition.insertX : transition.removeX
        const to = shown ? 1 : 0
        if (kind === 4) {
            progress = to
            return
        }
        const spring = kind === 0 ? (shown ? "notchContentInSpring" : "notchContentOutSpring")
                     : kind === 1 ? "gentleSpring"
                     : kind === 3 ? "notchClassicSpring" : ""
        wait.duration = scaleBlur && shown ? 100 : 0
        move.to = to
        move.duration = spring !== "" ? Springs.duration(spring) : 250
        move.easing = spring !== "" ? Springs.easing(spring) : fade.easing
        motion.start()
    }
    PropertyAnimation { id: fade; easing.type: Easing.InOutQuad }
    SequentialAnimation {
        id: motion
        PauseAnimation { id: wait }
        NumberAnimation { id: move; target: root; property: "progress" }
    }

    Item {
        id: holder
        anchors.fill: parent
        readonly property real t: Math.min(root.inness, 1)
        opacity: root.kind === 4 ? 1
                 : root.scaleBlur ? root.absent.opacity + (root.present.opacity - root.absent.opacity) * t
                 : t
        transform: [
            Scale {
                // Out of a point a quarter of the page's height above its top centre.
                origin.x: holder.width * 0.5
                origin.y: -holder.height * 0.25
                xScale: root.scaleBlur ? root.absent.scale + (root.present.scale - root.absent.scale) * root.inness : 1
                yScale: xScale
            },
            Translate { x: root.kind === 3 ? root.slideX * (1 - holder.t) : 0 }
        ]
        readonly property real blur: root.scaleBlur ? root.absent.blur * Math.max(0, 1 - root.inness)
                                   : root.kind === 3 ? 6 * (1 - holder.t) : 0
        layer.enabled: blur >= 0.5
        layer.effect: FastBlur {
            radius: holder.blur
            transparentBorder: true
        }
    }
}
