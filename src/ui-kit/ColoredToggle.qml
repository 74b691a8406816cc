import QtQuick
import QtQuick.Controls

// A toggle drawn as a small coloured square with a checkmark, followed by its label; the
// whole row flips the value.
AbstractButton {
    id: root

    property color color: "#0a84ff"
    property color textColor: "white"

    checkable: true
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    contentItem: Row {
        id: row
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 15
            height: 15
            radius: 3
            color: root.color
            Text {
                anchors.centerIn: parent
                visible: root.checked
                text: "\u2713"
                font.pixelSize: 9
                font.bold: true
                color: "black"
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.textColor
        }
    }
}
