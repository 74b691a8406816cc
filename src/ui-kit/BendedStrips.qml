import QtQuick
import Tarvik.UiKit

// Content bent like a sheet: `slices` vertical strips of it, each dropped along a parabola
// (`depth` at the middle, positive down) and tilted to its slope.
Item {
    id: root

    required property Item source
    property real depth: 0
    property int slices: 1

    readonly property var strips: ViewKit.bendStrips(width, height, slices, depth)

    Repeater {
        model: root.strips
        Item {
            required property var modelData
            x: modelData.x
            width: modelData.width
            height: root.height
            clip: true
            transform: Matrix4x4 {
                // The strip's transform is in the content's coordinates.
                matrix: Qt.matrix4x4(1, 0, 0, -modelData.x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)
                        .times(modelData.matrix)
                        .times(Qt.matrix4x4(1, 0, 0, modelData.x, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1))
            }
            ShaderEffectSource {
                x: -parent.modelData.x
                width: root.width
                height: root.height
                sourceItem: root.source
                hideSource: true
            }
        }
    }
}
