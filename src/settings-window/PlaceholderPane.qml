import QtQuick
import QtQuick.Controls

// A pane whose settings are not laid out yet: its title, centred.
Item {
    property string title
    // The window's environment, which every pane is given.
    property QtObject env

    Label {
        anchors.centerIn: parent
        text: parent.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        opacity: 0.6
    }
}
