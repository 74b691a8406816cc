import QtQuick
import QtQuick.Controls.Fusion

// Sections in a fixed label column, each row built only when it comes into view: for long
// lists of parameters. `sections`: [{ label, content: Component, divider }]; a label wider
// than `labelWidth` is laid out in that width. The rows are `contentWidth` wide, padded 20
// above and below and 30 either side, as in a SettingsContainer.
ListView {
    id: root

    property real contentWidth: 550
    property real labelWidth: 150
    property var sections: []

    implicitWidth: contentWidth + 60
    implicitHeight: Math.max(contentHeight, 0) + 40
    topMargin: 20
    bottomMargin: 20
    leftMargin: 30
    rightMargin: 30
    spacing: 6
    boundsBehavior: Flickable.StopAtBounds
    model: sections.length

    SystemPalette { id: systemPalette }

    delegate: Column {
        id: entry
        required property int index
        readonly property var section: root.sections[index]
        width: root.contentWidth

        Row {
            spacing: 8
            Label {
                width: root.labelWidth
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: entry.section.label || ""
                textFormat: Text.PlainText
                font.pixelSize: 13
            }
            Loader {
                sourceComponent: entry.section.content
            }
        }

        Item {
            visible: entry.section.divider === true && entry.index < root.sections.length - 1
            width: root.contentWidth
            height: 20
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: systemPalette.mid
            }
        }
    }
}
