import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// A control with its title (and an optional symbol) before it and an optional
// description under the title.
ColumnLayout {
    id: root

    property string title
    // A symbol of resources/symbols; none when empty.
    property string icon
    property string description
    default property alias content: row.data

    spacing: 2
    baselineOffset: row.y + titleLabel.y + titleLabel.baselineOffset

    RowLayout {
        id: row
        spacing: 8

        Image {
            visible: root.icon.length > 0
            source: root.icon.length > 0 ? "qrc:/tarvik/symbols/" + root.icon + ".svg" : ""
            sourceSize: Qt.size(14, 14)
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            id: titleLabel
            text: root.title
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Label {
        visible: root.description.length > 0
        text: root.description
        textFormat: Text.PlainText
        font.pixelSize: 11
        opacity: 0.75
    }
}
