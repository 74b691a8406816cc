import QtQuick

// One of our symbols, drawn in `color` at a font weight (400 regular, 600 semibold, ...),
// optionally blurred by `blur` points.
Item {
    id: root
    property string name
    property color color: "white"
    property real pointSize: 15
    property int weight: Font.Normal
    property real blur: 0
    implicitWidth: pointSize * 1.2
    implicitHeight: pointSize * 1.2

    // Our symbols are drawn at the regular weight; heavier ones widen each stroke side by
    // about 1.5 % of the point size per 100 of weight.
    readonly property real strokeGrowth: Math.max(0, weight - Font.Normal) / 100 * 0.015 * pointSize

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
        // One point in texture coordinates.
        property size texel: Qt.size(width > 0 ? 1 / width : 0, height > 0 ? 1 / height : 0)
        property real thicken: root.strokeGrowth
        property real blur: root.blur
        fragmentShader: "qrc:/Tarvik/Notes/shaders/symbolTint.frag.qsb"
    }
}
