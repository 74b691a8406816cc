import QtQuick

// Stand-in until the tray lands: an empty shelf.
Rectangle {
    property bool hovered: false
    property bool full: true
    property var glassOutline

    implicitWidth: 300
    implicitHeight: 100
    radius: 14
    color: "#202024"
    Text {
        anchors.centerIn: parent
        text: "Tray"
        textFormat: Text.PlainText
        color: "#9a9aa0"
    }
}
