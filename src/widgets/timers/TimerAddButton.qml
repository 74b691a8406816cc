import QtQuick
import Tarvik.GlassButtons

// "Add Timer": a plus that bounces and the words, on a glass capsule 26 high.
Item {
    id: root
    signal clicked()

    width: label.implicitWidth + 28
    height: 26
    objectName: "addTimerButton"

    GlassButtonChrome {
        anchors.fill: parent
        chromeHeight: 26
        pressed: press.pressed
        hitShape: false
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 5
            Text {
                id: plus
                anchors.verticalCenter: parent.verticalCenter
                text: "+"
                font.pixelSize: 13
                font.bold: true
                color: Qt.rgba(1, 1, 1, 0.7)
                SequentialAnimation on scale {
                    id: bounce
                    running: false
                    NumberAnimation { to: 1.3; duration: 90 }
                    NumberAnimation { to: 1; duration: 160; easing.type: Easing.OutBack }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Add Timer"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }
    }
    MouseArea {
        id: press
        anchors.fill: parent
        anchors.margins: -4
        onClicked: {
            bounce.restart()
            root.clicked()
        }
    }
}
