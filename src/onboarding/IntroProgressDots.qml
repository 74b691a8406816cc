import QtQuick
import Tarvik.Onboarding

// The row of page dots: the current page a wide bright pill, the pages on either side small
// dots, blending between pages as the position moves.
Row {
    id: root

    property real position: 0
    property int count: 0

    spacing: 5
    opacity: IntroRules.dotsOpacity(position, count)

    Accessible.role: Accessible.StaticText
    Accessible.name: IntroRules.dotsLabel(position, count)

    Repeater {
        model: root.count
        Rectangle {
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: IntroRules.dotWidth(root.position, index)
            height: 5
            radius: 2.5
            color: Qt.rgba(1, 1, 1, IntroRules.dotOpacity(root.position, index))
            Accessible.ignored: true
        }
    }
}
