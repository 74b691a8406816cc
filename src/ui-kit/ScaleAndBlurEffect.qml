import QtQuick
import Qt5Compat.GraphicalEffects

// Holds its content as it enters or leaves: at `progress` 1 unchanged; towards 0 scaled
// to 0.75 about `anchor`, faded out, blurred up to `blur` and placed one layer behind.
// The blur layer exists only between the two ends.
Item {
    id: root

    property real progress: 1
    property real blur: 24
    property point anchor: Qt.point(0.5, 0.5)
    default property alias content: holder.data

    z: progress < 1 ? -1 : 0
    visible: progress > 0
    opacity: progress

    Item {
        id: holder
        anchors.fill: parent
        transform: Scale {
            origin.x: holder.width * root.anchor.x
            origin.y: holder.height * root.anchor.y
            xScale: 0.75 + 0.25 * root.progress
            yScale: xScale
        }
        layer.enabled: root.progress < 1 && root.blur > 0
        layer.effect: FastBlur {
            radius: root.blur * (1 - root.progress)
        }
    }
}
