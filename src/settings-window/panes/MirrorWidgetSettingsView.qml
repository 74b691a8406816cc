import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow
import Tarvik.Panel
import Tarvik.TodoMirrorShortcuts

// The mirror widget: which camera it shows, whether the picture is mirrored, and a live
// preview whose camera runs only while it is seen.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property QtObject mirrored: env ? env.binding("mirrorCameraInputWhenAvail") : null
    readonly property QtObject cameras: env ? env.sharedModel("cameras") : null
    readonly property var devices: cameras ? cameras.allDevices : []

    contentWidth: 520
    minimumLabelWidth: 160

    SettingsSection {
        label: "Mirror source:"
        divider: true
        ColumnLayout {
            spacing: 4
            Repeater {
                model: view.devices
                Rectangle {
                    id: row
                    required property var modelData
                    readonly property bool selected: view.cameras && view.cameras.selectedDevice === modelData.uniqueID
                    implicitWidth: rowText.implicitWidth + 22
                    implicitHeight: rowText.implicitHeight + 16
                    radius: height / 2
                    color: selected ? Qt.rgba(0.5, 0.5, 0.5, 0.3) : "transparent"
                    opacity: selected ? 0.9 : 0.75
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.localizedName
                    Accessible.checked: selected
                    RowLayout {
                        id: rowText
                        anchors.centerIn: parent
                        Image { source: "qrc:/tarvik/symbols/web.camera.fill.svg"; sourceSize: Qt.size(16, 16) }
                        Label { text: row.modelData.localizedName; textFormat: Text.PlainText }
                    }
                    TapHandler { onTapped: view.cameras.selectedDevice = row.modelData.uniqueID }
                }
            }
            Label {
                visible: view.devices.length === 0
                text: "No devices to preview from"
                horizontalAlignment: Text.AlignHCenter
                Layout.preferredWidth: 300
                topPadding: 8
                bottomPadding: 8
                background: Rectangle { radius: 8; color: Qt.rgba(0.5, 0.5, 0.5, 0.2) }
            }
        }
    }
    SettingsSection {
        divider: true
        CheckBox {
            text: "Mirror video when available"
            checked: view.mirrored && view.mirrored.value === true
            onToggled: view.mirrored.value = checked
        }
    }
    SettingsSection {
        label: "Preview:"
        Item {
            implicitWidth: 150
            implicitHeight: 150
            Layout.alignment: Qt.AlignHCenter
            // Seen: the window shown, this tab current and the mirror selected.
            PanePresence { id: previewPresence; anchors.fill: parent }
            MirrorWidgetView {
                objectName: "mirrorPreview"
                width: 150
                height: 150
                visible: previewPresence.shown
                isSettingsPreview: true
                arrayPosition: 0
                environment: Env.environment
            }
        }
    }
}
