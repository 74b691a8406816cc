import QtQuick
import Tarvik.UiKit

// One line of content in a window `width` wide: still when it fits, else scrolling left in
// an endless loop with a pause at the start and faded edges. Content that comes to fit
// stops the loop at once: nothing slides or waits for a pass while it stands still.
Item {
    id: root

    required property Component content
    property real secsBeforeLooping: 2
    property real speedPtsPerSec: 30
    property int nonMovingAlignment: Qt.AlignLeft
    property real spacingBetweenElements: 40
    property real horizontalPadding: 0
    property real fadeLength: 12

    readonly property var plan: ViewKit.marqueePlan(first.width, first.height, width, height,
                                                    spacingBetweenElements, horizontalPadding, fadeLength,
                                                    speedPtsPerSec)
    property real offset: 0
    property bool animating: false

    implicitHeight: first.height
    clip: true
    opacity: plan.visible ? 1 : 0
    onPlanChanged: plan.visible && plan.scrolls ? startIfNeeded() : stop()
    Component.onCompleted: startIfNeeded()
    Component.onDestruction: animating = false
    onVisibleChanged: visible ? startIfNeeded() : (animating = false)

    function startIfNeeded() {
        if (!plan.visible || !plan.scrolls || animating)
            return
        animating = true
        pass()
    }
    function stop() {
        animating = false
        slide.stop()
        pause.stop()
        offset = 0
    }
    function pass() {
        if (!animating)
            return
        slide.to = -plan.distance
        slide.duration = plan.duration * 1000
        slide.restart()
    }

    NumberAnimation {
        id: slide
        objectName: "marqueePass"
        target: root
        property: "offset"
        from: 0
        onFinished: {
            root.offset = 0
            pause.interval = root.secsBeforeLooping * 1000
            pause.restart()
        }
    }
    Timer {
        id: pause
        objectName: "marqueePause"
        onTriggered: root.pass()
    }

    FadeOnEdges {
        anchors.fill: parent
        off: root.plan.fade <= 0
        startLength: root.plan.fade
        endLength: root.plan.fade
        Row {
            x: root.plan.scrolls ? root.plan.leadingPadding + root.offset
               : (root.nonMovingAlignment & Qt.AlignRight ? root.width - first.width
                  : root.nonMovingAlignment & Qt.AlignHCenter ? (root.width - first.width) / 2 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: root.spacingBetweenElements
            Loader { id: first; sourceComponent: root.content }
            Loader { active: root.plan.secondCopy; sourceComponent: root.content }
        }
    }
}
