import QtQuick
import Tarvik.Media
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// A double chevron that grows, brightens and slides outward with a sideways stretch, and
// jumps outward once for each change of the pan counter toward its side; once that jump's
// spring is done it rests again and sends the skip. Only an arrow in view fires.
Item {
    id: root

    property real stretch: 0
    property bool isRight: true
    property bool inverted: false
    property int counter: 0
    readonly property bool isAnimating: firing.animating

    property int lastCounter: counter
    readonly property var look: TopBarRules.arrowLook(stretch, isAnimating, isRight)
    readonly property bool pointsRight: TopBarRules.arrowPointsRight(isRight, inverted)

    onCounterChanged: {
        if (visible && TopBarRules.arrowFires(isRight, lastCounter, counter))
            firing.fire(pointsRight)
        lastCounter = counter
    }

    PanArrowFiring {
        id: firing
        objectName: "panArrowFiring"
        onSkip: next => next ? MediaManager.nextTrack() : MediaManager.previousTrack()
    }

    // Size and offset spring out with a firing and snap back as it rests; a stretch moves
    // them with a softer trail. The brightness switches at once either way.
    property bool wasAnimating: false
    onLookChanged: {
        const resting = wasAnimating && !isAnimating
        wasAnimating = isAnimating
        sizeMotion.stop()
        offsetMotion.stop()
        if (resting) {
            chevrons.size = look.scale
            chevrons.offsetX = look.offset
            return
        }
        const spring = isAnimating ? "panArrowFireSpring" : "panArrowFollowSpring"
        for (const [motion, to] of [[sizeMotion, look.scale], [offsetMotion, look.offset]]) {
            motion.to = to
            motion.duration = Springs.duration(spring)
            motion.easing = Springs.easing(spring)
            motion.start()
        }
    }
    NumberAnimation { id: sizeMotion; target: chevrons; property: "size" }
    NumberAnimation { id: offsetMotion; target: chevrons; property: "offsetX" }

    Row {
        id: chevrons
        anchors.centerIn: parent
        width: 24
        height: 12
        spacing: -6
        opacity: root.look.opacity
        // Driven by the look's changes above, from the look it starts with.
        property real size
        property real offsetX
        Component.onCompleted: { size = root.look.scale; offsetX = root.look.offset }
        scale: size
        transform: [
            Scale { origin.x: 12; xScale: root.pointsRight ? 1 : -1 },
            Translate { x: chevrons.offsetX }
        ]
        Repeater {
            model: 2
            RoundedTriangle {
                width: 15
                height: 12
                cornerRadius: 1.1
                color: Assets.nonShockingWhite
            }
        }
    }
}
