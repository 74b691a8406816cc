import QtQuick

// The empty tray: its symbol over "Files Tray", blue while hovered.
Item {
    id: root
    property bool hovered: false
    property bool centered: true

    readonly property color tint: hovered ? "#0a84ff" : "#f2f2f7"
    opacity: hovered ? 0.75 : 0.5
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        x: root.centered ? (root.width - width) / 2 : 0
        spacing: 6
        Image {
            objectName: "emptyTraySymbol"
            anchors.horizontalCenter: root.centered ? parent.horizontalCenter : undefined
            source: "qrc:/tarvik/symbols/tray.fill.svg"
            sourceSize: Qt.size(24, 24)
            width: 24
            height: 24
        }
        Text {
            objectName: "emptyTrayText"
            text: qsTr("Files Tray")
            textFormat: Text.PlainText
            font.weight: Font.Medium
            color: root.tint
            horizontalAlignment: root.centered ? Text.AlignHCenter : Text.AlignLeft
        }
    }
}
