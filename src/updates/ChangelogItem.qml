import QtQuick
import Tarvik.UiKit

// One entry of the what's-new lists: an emoji and its sentence.
Row {
    property string icon
    property string text

    width: 600
    spacing: 8
    Text {
        topPadding: 1
        text: parent.icon
        textFormat: Text.PlainText
        font.pixelSize: 18
        Accessible.ignored: true
    }
    Text {
        width: parent.width - 32
        text: parent.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        color: Assets.nonShockingWhite
    }
}
