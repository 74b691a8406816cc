import QtQuick
import Tarvik.Notes
import Tarvik.UiKit

// Behind the card while its note is out in its own window.
Column {
    spacing: 4
    opacity: 0.35

    SymbolImage {
        anchors.horizontalCenter: parent.horizontalCenter
        name: "bird.fill"
        pointSize: 17
        color: Assets.nonShockingWhite
    }
    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: "The note flew away."
            font.pixelSize: 11
            color: Assets.nonShockingWhite
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: "Close it to restore."
            font.pixelSize: 11
            color: Assets.nonShockingWhite
            opacity: 0.75
        }
    }
}
