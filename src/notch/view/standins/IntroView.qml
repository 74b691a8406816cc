import QtQuick

// Stand-in until the introduction lands: its first words, sized like the open notch.
Item {
    property QtObject pager
    property size stretch
    property var steps: []

    implicitWidth: 300 + stretch.width
    implicitHeight: 140 + stretch.height

    Text {
        anchors.centerIn: parent
        text: "Welcome"
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 18
    }
}
