import QtQuick
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// A double chevron that grows, brightens and slides outward with a sideways stretch, and
// jumps outward once for each change of the pan counter toward its side. The skip itself
// is the gesture's; the arrow only shows it.
Item {
    id: root

    property real stretch: 0
    property bool isRight: true
    property bool inverted: false
    property int counter: 0
    property bool isAnimating: false

    property int lastCounter: counter
    readonly property var look: TopBarRules.arrowLook(stretch, isAnimating, isRight)
    readonly property bool pointsRight: TopBarRules.arrowPointsRight(isRight, inverted)

    onCounterChanged: {
        if (TopBarRules.arrowFires(isRight, lastCounter, counter)) {
            isAnimating = true
            fire.restart()
        }
        lastCounter = counter
    }

    // The arrow's jump; it rests again when the spring is done.
    NumberAnimation {
        id: fire
        target: chevrons
        property: "jump"
        from: 0
        to: 1
        duration: TopBarRules.arrowFireDuration() * 1000
        easing.type: Easing.Linear
        onFinished: root.isAnimating = false
    }

    Row {
        id: chevrons
        property real jump: 0
        anchors.centerIn: parent
        width: 24
        height: 12
        spacing: -6
        opacity: root.look.opacity
        scale: root.look.scale
        transform: [
            Scale { origin.x: 12; xScale: root.pointsRight ? 1 : -1 },
            Translate { x: chevrons.offsetX }
        ]
        property real offsetX: root.look.offset
        Behavior on offsetX {
            enabled: !root.isAnimating
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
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
