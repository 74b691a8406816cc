import QtQuick

// A layer's content cut to a mask's alpha. The closed notch draws through it from the first
// frame, so it is a shader of our own rather than a graphical-effects type, whose module and
// sources would be compiled at start.
ShaderEffect {
    property var source
    property var maskSource
    fragmentShader: "qrc:/Tarvik/UiKit/shaders/alphaMask.frag.qsb"
}
