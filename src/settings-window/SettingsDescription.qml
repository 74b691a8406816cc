import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// An explanatory line under a control: small, secondary, wrapping within `frameWidth`.
Label {
    property real frameWidth: 340

    Layout.preferredWidth: frameWidth
    Layout.maximumWidth: frameWidth
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    font.pixelSize: 11
    opacity: enabled ? 0.6 : 0.35
}
