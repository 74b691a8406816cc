import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons

// A button that darkens a little while pressed, under a rounded overlay.
AbstractButton {
    id: control
    property real cornerRadius: 24

    Rectangle {
        anchors.fill: parent
        z: 1
        radius: control.cornerRadius
        color: Qt.rgba(0, 0, 0, ButtonStyles.brightnessDownOpacity(control.down))
    }
}
