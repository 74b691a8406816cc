import QtQuick

// Stand-in for a glass button of the enclosing glass button group, with its interface;
// it draws nothing until the glass button group exists.
Item {
    property real chromeHeight: 0
    property color tint: "transparent"
    property var pressed
    property bool hitShape: true
    property var cornerRadius
    property bool active: true
    signal hoverChange(bool hovering)
}
