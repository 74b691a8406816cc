import QtQuick
import Tarvik.LiveActivities

// The device activity's left half: the product's reel for the moment, or its symbol
// ("airpods" when none was chosen), fitted with a 5 pt margin, in white.
Item {
    id: root

    property QtObject manager: LiveActivities.bluetoothManager
    readonly property var reel: manager ? LiveActivities.bluetoothReel(manager.currentProductId, manager.currentMoment) : ({})
    readonly property bool hasReel: reel.intro !== undefined
    readonly property string symbol: LiveActivities.bluetoothDeviceSymbol(manager ? manager.currentDeviceIcon : "")

    BluetoothReelPlayer {
        objectName: "bluetoothReel"
        visible: root.hasReel
        anchors.fill: parent
        anchors.margins: 3
        intro: root.hasReel ? root.reel.intro : ""
        loop: root.hasReel ? root.reel.loop : ""
        edgeLight: root.hasReel && root.reel.edgeLight
        // Each presentation starts from the intro.
        token: root.manager ? root.manager.presentationToken : 0
    }

    Image {
        objectName: "bluetoothDeviceSymbol"
        visible: !root.hasReel
        anchors.fill: parent
        anchors.margins: 5
        fillMode: Image.PreserveAspectFit
        sourceSize: Qt.size(64, 64)
        source: LiveActivities.symbolSource(root.symbol)
    }
}
