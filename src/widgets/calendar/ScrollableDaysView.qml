import QtQuick
import Tarvik.Calendar
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The strip of days. Its cells move as one row by the offset the controller computes; a
// change the controller made in a spring animates with it, a gesture's movement does not.
Item {
    id: root

    property CalendarStripController controller
    // The strip's own displacement, animated toward the controller's.
    property real shownX: 0
    default property alias overlay: overlayHolder.data

    clip: true

    NumberAnimation {
        id: move
        target: root
        property: "shownX"
    }
    function follow() {
        move.stop()
        const spring = controller ? controller.stripSpring : ""
        const to = controller ? controller.stripX : 0
        if (spring === "") {
            shownX = to
            return
        }
        move.from = shownX
        move.to = to
        move.duration = Springs.duration(spring)
        move.easing = Springs.easing(spring)
        move.start()
    }
    Connections {
        target: root.controller
        function onStripChanged() { root.follow() }
    }
    Component.onCompleted: follow()

    FadeOnEdges {
        anchors.fill: parent
        startLength: 105
        curve: Easing.InQuad
        FadeOnEdges {
            anchors.fill: parent
            endLength: 30
            curve: Easing.InOutQuad
            Row {
                objectName: "cells"
                // The padded row is centred in the strip, then moved by the offset.
                x: (root.width - (root.controller ? root.controller.count : 0) * 32 - 40) / 2 + 40 + root.shownX
                height: root.height
                Repeater {
                    model: root.controller ? root.controller.days : null
                    delegate: CalendarDayView {
                        height: root.height
                        onClicked: i => root.controller.clickDay(i)
                    }
                }
            }
        }
    }

    Item {
        id: overlayHolder
        anchors.fill: parent
    }
}
