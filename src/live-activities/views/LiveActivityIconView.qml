import QtQuick
import Tarvik.LiveActivities

// The plain symbol of a live activity, centred in the width it is given.
Item {
    id: root

    required property string liveActivity

    implicitHeight: 13

    Image {
        objectName: "liveActivitySymbol"
        anchors.centerIn: parent
        readonly property string symbol: LiveActivities.iconSymbol(root.liveActivity)
        source: symbol ? LiveActivities.symbolSource(symbol) : ""
        sourceSize: Qt.size(13, 13)
        width: 13
        height: 13
        fillMode: Image.PreserveAspectFit
    }
}
