import QtQuick
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.GlassButtons

// The join button of an event's online meeting: the service's logo and name. With the
// liquid-glass look it is a glass button of its own; otherwise a capsule of bar material
// with a soft shadow. It shrinks while held.
Item {
    id: root

    property string service
    property string image
    property bool glass: false
    signal clicked()

    width: content.implicitWidth + 20
    height: content.implicitHeight + 12

    Rectangle {
        visible: !root.glass
        anchors.fill: parent
        anchors.topMargin: 4
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.33)
        opacity: 0.5
    }
    Rectangle {
        visible: !root.glass
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.17, 0.17, 0.18, 0.92)
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.5
    }
    // With the glass look the label moves with its glass.
    GlassButtonChrome {
        id: chrome
        anchors.fill: parent
        chromeHeight: 24
        pressed: press.pressed
        hitShape: false
        active: root.glass

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 4
            scale: !root.glass && press.pressed ? 0.9 : 1
            Behavior on scale {
                NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: root.image
                height: 12
                width: implicitHeight > 0 ? implicitWidth * 12 / implicitHeight : 12
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.service
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Assets.nonShockingWhite
            }
        }
    }

    MouseArea {
        id: press
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
