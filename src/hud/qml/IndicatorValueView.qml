import QtQuick
import Tarvik.Hud

// The percentage, one text per digit keyed by its position: a digit whose position stays
// changes in place, one at a new position fades in, one whose position goes vanishes at once.
Row {
    id: root

    property real value: 0
    property color color: "white"
    property font font
    readonly property string text: digits.text

    // Digits present when the label first shows are simply there.
    property bool ready: false
    Component.onCompleted: ready = true

    IndicatorDigits {
        id: digits
        value: root.value
    }

    Repeater {
        model: digits
        Text {
            id: digit
            required property string character
            objectName: "digit"
            text: character
            textFormat: Text.PlainText
            color: root.color
            font: root.font
            Component.onCompleted: if (root.ready) { opacity = 0; fadeIn.start() }
            SequentialAnimation {
                id: fadeIn
                PauseAnimation { duration: 100 }
                NumberAnimation { target: digit; property: "opacity"; to: 1; duration: 150; easing.type: Easing.OutQuad }
            }
        }
    }

    Text {
        text: digits.text.length > 0 ? "%" : ""
        textFormat: Text.PlainText
        color: root.color
        font: root.font
    }
}
