import QtQuick
import Tarvik.LiveActivities

// The number of files on the tray, then a file symbol: one document while the tray is
// the only shown activity, the tray once others are shown beside it.
Item {
    id: root

    required property int count
    required property int shownCount

    Row {
        anchors.centerIn: parent
        spacing: 2

        Text {
            objectName: "trayCount"
            anchors.verticalCenter: parent.verticalCenter
            text: root.count.toString()
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: "#ececf0"
        }
        Image {
            objectName: "traySymbol"
            anchors.verticalCenter: parent.verticalCenter
            readonly property string symbol: LiveActivities.traySymbol(root.shownCount)
            source: LiveActivities.symbolSource(symbol)
            sourceSize: Qt.size(13, 13)
            width: 13
            height: 13
        }
    }
}
