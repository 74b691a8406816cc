import QtQuick
import QtQuick.Shapes

// One wave of the wave view: its curve eases over 0.9 s toward each new shape from where
// it is on screen, once it has been shown.
ShapePath {
    id: wave

    property var curve: null
    property bool animated: false
    property real midY: 0
    property real endX: 0

    strokeWidth: 1
    fillColor: "transparent"
    startX: curve ? curve.startX : 0
    startY: curve ? curve.startY : midY

    PathCubic {
        x: wave.curve ? wave.curve.endX : wave.endX
        y: wave.curve ? wave.curve.endY : wave.midY
        control1X: wave.curve ? wave.curve.c1x : 0
        control1Y: wave.curve ? wave.curve.c1y : wave.midY
        control2X: wave.curve ? wave.curve.c2x : 0
        control2Y: wave.curve ? wave.curve.c2y : wave.midY
        Behavior on y { enabled: wave.animated; WaveEase {} }
        Behavior on control1X { enabled: wave.animated; WaveEase {} }
        Behavior on control1Y { enabled: wave.animated; WaveEase {} }
        Behavior on control2X { enabled: wave.animated; WaveEase {} }
        Behavior on control2Y { enabled: wave.animated; WaveEase {} }
    }
}
