import QtQuick

// A named symbol drawn as a text glyph of the system font.
Text {
    property string name
    property real pointSize: 12
    property bool bold: false
    readonly property var glyphs: ({
        "sparkles": "\u2726", "checklist": "\u2630", "circle": "\u25CB",
        "checkmark.circle.fill": "\u25C9", "star": "\u2606", "star.fill": "\u2605",
        "trash": "\u2327", "xmark": "\u2715", "plus": "+", "web.camera.fill": "\u25CE"
    })
    text: glyphs[name] || ""
    font.pixelSize: pointSize
    font.bold: bold
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
