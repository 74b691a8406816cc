import QtQuick
import Tarvik.LiveActivities

// The device activity's right half: what happened (connected, disconnected, charging with
// or without a level, full), bouncing once as it comes on screen.
Item {
    id: root

    property QtObject manager: LiveActivities.bluetoothManager
    readonly property var mark: manager ? LiveActivities.bluetoothMark(manager.currentMoment, manager.currentDeviceIsConnecting,
                                                                     manager.currentMomentPercent)
                                        : LiveActivities.bluetoothMark("connected", true, -1)
    readonly property color green: "#32d74b"
    readonly property color red: "#ff453a"

    Image {
        id: momentSymbol
        objectName: "bluetoothMomentSymbol"
        visible: root.mark.percentText === ""
        anchors.centerIn: parent
        width: 15
        height: 15
        sourceSize: Qt.size(48, 48)
        source: root.mark.symbol !== "" ? LiveActivities.symbolSource(root.mark.symbol) : ""
        // One bounce as the half comes on screen.
        SequentialAnimation on scale {
            running: true
            NumberAnimation { from: 1; to: 1.25; duration: 140; easing.type: Easing.OutQuad }
            NumberAnimation { to: 1; duration: 220; easing.type: Easing.OutBack }
        }
    }

    Row {
        objectName: "bluetoothChargeLabel"
        visible: root.mark.percentText !== ""
        anchors.centerIn: parent
        spacing: 1
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 7.5
            height: 7.5
            sourceSize: Qt.size(24, 24)
            source: "qrc:/tarvik/symbols/bolt.fill.svg"
        }
        Text {
            objectName: "bluetoothChargeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.mark.percentText
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: root.green
        }
    }
}
