import QtQuick
import Tarvik.GlassButtons
import Tarvik.UiKit

// A button of the introduction, drawn as a glass button of the enclosing group (or of a
// group of its own): 28 pt high, its label 13 pt medium and moving with the glass, tinted
// blue when it is the page's forward action. Its click target is the glass capsule.
Item {
    id: root

    property string text
    property bool primary: false
    property real emphasis: 1.0
    signal clicked()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 28

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.clicked()

    GlassButtonChrome {
        id: chrome
        anchors.fill: parent
        chromeHeight: 28
        tint: root.primary ? Qt.rgba(0, 0.478, 1, 0.6) : "transparent"
        pressed: mouse.pressed
        hitShape: true
        control: mouse
        active: true

        Text {
            id: label
            anchors.centerIn: parent
            text: root.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.Medium
            color: Assets.nonShockingWhite
            opacity: root.emphasis
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
