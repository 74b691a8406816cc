import QtQuick
import QtQuick.Templates as T
import Tarvik.GlassButtons

// A widget's glass button: `buttonHeight` high and `buttonWidth` wide (square without a
// width), or as wide as its label when `hugging`; its glass follows the press.
T.AbstractButton {
    id: control
    property real buttonWidth: -1
    property real buttonHeight: 27
    property color tint: "transparent"
    property bool hugging: false
    default property alias content: chrome.content
    readonly property GlassButtonChrome chrome: chrome

    readonly property size frameSize: ButtonStyles.widgetButtonSize(buttonWidth, buttonHeight, hugging,
                                                                    chrome.contentRect.width)
    implicitWidth: frameSize.width
    implicitHeight: frameSize.height
    hoverEnabled: true

    background: GlassButtonChrome {
        id: chrome
        chromeHeight: control.buttonHeight
        tint: control.tint
        pressed: control.down
        hitShape: true
        control: control
    }
}
