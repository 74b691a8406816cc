import QtQuick
import QtQuick.Controls

// A pane whose settings are not laid out yet: its title, centred.
Item {
    property string title
    // The window's environment, which every pane is given.
    property QtObject env

    // The window takes its height from the pane shown: room for the title.
    implicitWidth: 610
    implicitHeight: 400

    Label {
        anchors.centerIn: parent
        text: parent.title
        textFormat: Text.PlainText
        font.pixelSize: 18
        opacity: 0.6
    }
}
