import QtQuick
import Tarvik.UiKit

// Fades its content out toward the two ends of one axis along an eased curve. `off`
// shows the content unfaded.
Item {
    id: root

    property bool horizontal: true
    property int curve: Easing.InOutQuad
    property bool off: false
    property real startLength: 0
    property real endLength: 0
    default property alias content: holder.data

    FadeOnEdgesRamp {
        id: ramp
        curve: root.curve
    }

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: !root.off
        layer.effect: ShaderEffect {
            readonly property real startFraction: ramp.fraction(root.startLength,
                                                        root.horizontal ? root.width : root.height)
            readonly property real endFraction: ramp.fraction(root.endLength,
                                                        root.horizontal ? root.width : root.height)
            readonly property real horizontal: root.horizontal ? 1 : 0
            readonly property real disabled: root.off ? 1 : 0
            readonly property vector4d r0: ramp.r0
            readonly property vector4d r1: ramp.r1
            readonly property vector4d r2: ramp.r2
            readonly property vector4d r3: ramp.r3
            readonly property vector4d r4: ramp.r4
            fragmentShader: "qrc:/Tarvik/UiKit/shaders/fadeOnEdges.frag.qsb"
        }
    }
}
