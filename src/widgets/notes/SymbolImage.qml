import QtQuick

// One of our symbols, drawn in `color`.
Item {
    id: root
    property string name
    property color color: "white"
    property real pointSize: 15
    implicitWidth: pointSize * 1.2
    implicitHeight: pointSize * 1.2

    Image {
        id: image
        anchors.fill: parent
        source: root.name ? "qrc:/tarvik/symbols/" + root.name + ".svg" : ""
        sourceSize: Qt.size(width * 2, height * 2)
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        property variant source: image
        property color tint: root.color
        fragmentShader: "qrc:/Tarvik/Notes/shaders/symbolTint.frag.qsb"
    }
}
