import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The Shortcuts widget: its width, its columns and which of the user's shortcuts it offers.
ColumnLayout {
    id: view

    property SettingsEnvironment env
    readonly property QtObject prefs: env ? env.binding("shortcutsWidgetSettings") : null
    readonly property var record: prefs ? prefs.value : ({})
    readonly property real width_: record.size ? record.size.width.value : 4
    readonly property real buttonWidth: record.shortcutButtonWidth !== undefined ? Number(record.shortcutButtonWidth) : 4
    readonly property var chosen: record.shortcutsToDisplay || []
    readonly property QtObject model: env ? env.sharedModel("shortcuts") : null
    property string search: ""

    spacing: 6

    function setWidth(v) {
        const n = Math.trunc(v)
        const b = PaneTexts.shortcutButtonWidthFor(n, view.buttonWidth)
        if (b !== view.buttonWidth)
            prefs.setField("shortcutButtonWidth", b)
        widthField.value = n
        widthProxy.value = n
    }

    Component.onCompleted: if (model) model.refresh(false)

    SettingsField { id: widthField; binding: view.prefs; field: "size.width.value"; wholeNumber: true }

    SettingsContainer {
        contentWidth: 520
        minimumLabelWidth: 160
        Layout.alignment: Qt.AlignHCenter
        SettingsSection {
            label: "Width:"
            divider: true
            ResetToDefault {
                // The reset goes through the width rule as a slider move does.
                target: QtObject {
                    id: widthProxy
                    property var value: view.width_
                    onValueChanged: if (value !== view.width_) view.setWidth(value)
                }
                defaultValue: widthField.defaultValue
                SliderPlus {
                    accessibleName: "Width:"
                    integer: true
                    value: view.width_
                    rangeLower: 2
                    rangeUpper: 16
                    step: 1
                    maxWidth: 200
                    onEdited: v => view.setWidth(v)
                }
            }
        }
        SettingsSection {
            label: "Columns:"
            Row {
                spacing: 8
                Repeater {
                    model: PaneTexts.shortcutButtonWidths(view.width_)
                    RadioButton {
                        required property real modelData
                        text: PaneTexts.columnLabel(view.width_, modelData)
                        checked: view.buttonWidth === modelData
                        onClicked: view.prefs.setField("shortcutButtonWidth", modelData)
                    }
                }
            }
            SettingsDescription {
                frameWidth: 300
                text: "Each column contains 2 rows (2 shortcuts)."
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        Label { text: "<font color=\"#ffd60a\">✦</font> Shortcuts"; textFormat: Text.StyledText; font.weight: Font.DemiBold }
        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.15) }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        spacing: 6
        RowLayout {
            spacing: 8
            Label { text: view.chosen.length + " selected"; font.pixelSize: 11; opacity: 0.6 }
            Item { Layout.fillWidth: true }
            TextField {
                visible: view.model && view.model.shortcuts.length >= 11
                placeholderText: "Search"
                implicitWidth: 160
                onTextChanged: view.search = text
            }
            CircleButton {
                iconName: "arrow.clockwise"
                iconSize: 10
                fade: true
                Accessible.name: "Refresh"
                onClicked: if (view.model) view.model.refresh(true)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 260
            radius: 16
            color: Qt.rgba(0, 0, 0, 0.03)
            clip: true
            BusyIndicator {
                anchors.centerIn: parent
                visible: !view.model || !view.model.isLoaded
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: view.model && view.model.isLoaded && view.model.shortcuts.length === 0
                Label { text: "No shortcuts found"; opacity: 0.5; Layout.alignment: Qt.AlignHCenter }
                // There is no shortcuts application to open here.
                Button { text: "Open Shortcuts"; Layout.alignment: Qt.AlignHCenter }
            }
            ListView {
                anchors.fill: parent
                anchors.margins: 4
                visible: view.model && view.model.isLoaded
                model: view.model ? PaneTexts.filteredShortcuts(view.model.shortcuts, view.search) : []
                delegate: RowLayout {
                    required property string modelData
                    width: ListView.view.width
                    height: 32
                    Label { text: "✦"; color: "#ffd60a"; Layout.leftMargin: 12 }
                    Label {
                        text: modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Switch {
                        Layout.rightMargin: 12
                        checked: view.chosen.indexOf(modelData) >= 0
                        Accessible.name: modelData
                        onToggled: {
                            let list = view.chosen.filter(n => n !== modelData)
                            if (checked)
                                list = view.chosen.indexOf(modelData) >= 0 ? view.chosen : view.chosen.concat([modelData])
                            view.prefs.setField("shortcutsToDisplay", list)
                        }
                    }
                }
            }
        }
    }
}
