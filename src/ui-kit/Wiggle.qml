import QtQuick
import Tarvik.UiKit

// Content that wiggles like an icon in edit mode: it tips up to 2° about its centre and
// bobs 2 pt down, each back and forth on its own period, and eases back to rest when off.
// The live content wiggles: X11 gives no picture of what the window shows.
Item {
    id: root

    default property alias content: holder.data
    property bool animating: false
    readonly property var periods: ViewKit.wigglePeriods()

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
        transform: Translate { id: bob }

        SequentialAnimation on rotation {
            running: root.animating
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 2; duration: root.periods.rotation * 1000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 2; to: 0; duration: root.periods.rotation * 1000; easing.type: Easing.InOutQuad }
        }
        SequentialAnimation {
            running: root.animating
            loops: Animation.Infinite
            NumberAnimation { target: bob; property: "y"; from: 0; to: 2; duration: root.periods.offset * 1000; easing.type: Easing.InOutQuad }
            NumberAnimation { target: bob; property: "y"; from: 2; to: 0; duration: root.periods.offset * 1000; easing.type: Easing.InOutQuad }
        }
    }

    onAnimatingChanged: if (!animating) settle.restart()
    ParallelAnimation {
        id: settle
        NumberAnimation { target: holder; property: "rotation"; to: 0; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { target: bob; property: "y"; to: 0; duration: 120; easing.type: Easing.OutQuad }
    }
}
