import QtQuick
import QtQuick.Layouts

// The empty state: a cloud above a one-line message, shown as it is.
ColumnLayout {
    property string message

    Image {
        Layout.alignment: Qt.AlignHCenter
        source: "qrc:/tarvik/symbols/cloud.fill.svg"
        sourceSize: Qt.size(32, 32)
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: parent.message
        textFormat: Text.PlainText
        color: "white"
    }
}
