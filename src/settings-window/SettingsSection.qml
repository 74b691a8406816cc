import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// One section of a SettingsContainer: a right-aligned label (none when empty) and, beside
// it, the section's views one under another, leading-aligned. The label sits on the first
// text baseline of the first view.
ColumnLayout {
    id: section

    property string label
    // The label's frame is at least this wide.
    property real labelMinimumWidth: 0
    property bool divider: false
    default property alias content: contentColumn.data

    readonly property real labelImplicitWidth: Math.max(label.length > 0 ? labelText.implicitWidth : 0,
                                                        labelMinimumWidth)
    readonly property bool last: parent && parent.lastSection === section

    Layout.fillWidth: true
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Label {
            id: labelText
            Layout.preferredWidth: section.parent && section.parent.labelWidth !== undefined
                                   ? section.parent.labelWidth : section.labelImplicitWidth
            Layout.alignment: Qt.AlignBaseline
            horizontalAlignment: Text.AlignRight
            text: section.label
            textFormat: Text.PlainText
            font.pixelSize: 13
        }

        ColumnLayout {
            id: contentColumn
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline | Qt.AlignLeft
            spacing: 6
            // Layouts do not pass a baseline on: take the first view's.
            baselineOffset: children.length > 0 ? children[0].y + children[0].baselineOffset : 0
        }
    }

    Item {
        visible: section.divider && !section.last
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: 20

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: labelText.palette.mid
        }
    }
}
