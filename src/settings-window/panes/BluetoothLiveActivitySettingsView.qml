import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.LiveActivities
import Tarvik.SettingsWindow

// The Bluetooth activity's device browser: a known product and one of its clips, played
// on a black stage and, with "Show in notch", in the notch itself.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property var enabledKinds: env ? (env.binding("liveActivitiesSettings").value.enabledLiveActivities || []) : []
    readonly property bool activityOn: enabledKinds.indexOf("bluetoothDevice") >= 0

    contentWidth: 520

    BluetoothDeviceBrowser {
        id: browser
        manager: LiveActivities.bluetoothManager
    }

    SettingsSection {
        label: "Device:"
        ComboBox {
            id: device
            Accessible.name: "Device:"
            Layout.maximumWidth: 260
            Layout.preferredWidth: 260
            // The groups' titles head their products and cannot be chosen.
            readonly property var entries: {
                const out = []
                for (const group of browser.groups) {
                    out.push({ text: group.title, id: "", header: true })
                    for (const p of group.products)
                        out.push({ text: p.name, id: p.id, header: false })
                }
                return out
            }
            model: entries
            textRole: "text"
            currentIndex: entries.findIndex(e => e.id === browser.productID)
            onActivated: index => {
                if (!entries[index].header)
                    browser.productID = entries[index].id
            }
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: device.width
                enabled: !modelData.header
                text: modelData.text
                font.bold: modelData.header
                leftPadding: modelData.header ? 8 : 20
                highlighted: device.highlightedIndex === index
                contentItem: Label {
                    text: modelData.text
                    textFormat: Text.PlainText
                    font: parent.font
                    opacity: modelData.header ? 0.6 : 1
                }
            }
        }
    }

    SettingsSection {
        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true

            Rectangle {
                objectName: "bluetoothStage"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 340
                Layout.preferredHeight: 152
                radius: 16
                color: "black"
                // A new product or clip starts the new clip from its beginning.
                Repeater {
                    model: [browser.productID + "/" + browser.clip]
                    BluetoothReelPlayer {
                        required property string modelData
                        objectName: "bluetoothStageReel"
                        anchors.centerIn: parent
                        width: 128
                        height: 128
                        intro: browser.reel.intro
                        loop: browser.reel.loop
                        edgeLight: browser.isDark
                    }
                }
            }

            FlowRow {
                objectName: "bluetoothClips"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 340
                Layout.minimumHeight: implicitHeight
                spacing: 6
                Repeater {
                    model: browser.clips
                    Button {
                        required property var modelData
                        text: modelData.title
                        checkable: false
                        highlighted: modelData.clip === browser.clip
                        font.pixelSize: 11
                        padding: 3
                        leftPadding: 8
                        rightPadding: 8
                        onClicked: browser.clip = modelData.clip
                    }
                }
            }

            Button {
                objectName: "showInNotch"
                Layout.alignment: Qt.AlignHCenter
                text: "Show in notch"
                enabled: view.activityOn && !browser.isTracker
                onClicked: browser.showInNotch()
            }

            // A layout takes no note of a height that changes while it sets a width, so
            // the lines wrap at their own fixed width and the column tells their height.
            Column {
                objectName: "bluetoothNotes"
                spacing: 4
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 340
                Layout.preferredHeight: implicitHeight
                SettingsDescription {
                    visible: !view.activityOn
                    width: 340
                    horizontalAlignment: Text.AlignHCenter
                    text: "Turn on the Bluetooth activity above to preview it in the notch."
                }
                SettingsDescription {
                    width: 340
                    horizontalAlignment: Text.AlignHCenter
                    text: "AirPods and Beats are recognised by product ID (or name) when they connect. Charging is inferred from rising battery levels. A HomePod plays when it becomes the sound output."
                }
            }
        }
    }
}
