import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons

// A button floating as a glass slab: its label padded on both sides, framed to `height`
// and to `fixedWidth` when one is given (else as wide as the padded label), in a glass
// button that joins the enclosing group or forms its own.
AbstractButton {
    id: root

    property real buttonHeight: 32
    property real fixedWidth: -1

    horizontalPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitWidth: fixedWidth >= 0 ? fixedWidth : label.implicitWidth + 2 * horizontalPadding
    implicitHeight: buttonHeight
    hoverEnabled: true

    background: GlassButtonChrome {
        chromeHeight: root.buttonHeight
        pressed: root.down
        hitShape: true
        control: root
        Text {
            id: label
            anchors.fill: parent
            text: root.text
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
