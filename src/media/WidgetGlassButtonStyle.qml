import QtQuick

// A widget glass button: `height` tall and, unless `hugging`, `width` wide (the height
// when none is given), its glass behind the label darkening while pressed.
Item {
    id: root
    property real buttonWidth: -1
    property color tint: "transparent"
    property bool hugging: false
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed
    default property alias content: label.data
    signal tapped()

    height: 27
    width: hugging ? label.childrenRect.width : (buttonWidth >= 0 ? buttonWidth : height)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.tint.a > 0 ? root.tint : Qt.rgba(1, 1, 1, root.pressed ? 0.16 : (root.hovered ? 0.12 : 0.08))
        border.color: Qt.rgba(1, 1, 1, 0.18)
        border.width: 0.5
    }
    Item {
        id: label
        anchors.fill: parent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.tapped()
    }
}
