import QtQuick
import Qt5Compat.GraphicalEffects

// A pipeline's drop target: its blue icon over its label on a blue rounded tile, deeper
// while hovered.
Rectangle {
    id: root
    // {id, label, icon}
    property var action
    property bool hovered: false

    radius: 28
    color: Qt.rgba(0.04, 0.52, 1, hovered ? 0.4 : 0.25)
    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Item {
            width: 24
            height: 24
            Image {
                id: icon
                anchors.fill: parent
                source: root.action && root.action.icon ? "qrc:/tarvik/symbols/" + root.action.icon + ".svg" : ""
                sourceSize: Qt.size(48, 48)
                fillMode: Image.PreserveAspectFit
                visible: false
            }
            ColorOverlay {
                objectName: "pipelineIcon"
                anchors.fill: parent
                source: icon
                color: Qt.rgba(0.04, 0.52, 1, 1)
                visible: icon.status === Image.Ready
            }
        }
        Text {
            width: parent.width
            text: root.action ? root.action.label : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.weight: Font.Medium
            color: "white"
            opacity: 0.75
        }
    }
}
