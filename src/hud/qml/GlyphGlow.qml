import QtQuick

// The glow of a brightness glyph, drawn over the glyph's layer by one shader.
ShaderEffect {
    property color glowColor: "white"
    property vector4d radii: Qt.vector4d(0, 0, 0, 0)
    property vector4d strengths: Qt.vector4d(0, 0, 0, 0)
    property real blur: 0
    property real brighten: 0
    readonly property size size: Qt.size(width, height)
    readonly property real pixelRatio: Screen.devicePixelRatio
    fragmentShader: "qrc:/Tarvik/Hud/shaders/glyphGlow.frag.qsb"
}
