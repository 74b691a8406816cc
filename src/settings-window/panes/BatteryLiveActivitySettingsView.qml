import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// On which battery events the battery activity shows, and what counts as low.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property QtObject prefs: env ? env.binding("batteryLiveActivitySettings") : null
    readonly property var record: prefs ? prefs.value : ({})

    contentWidth: 520
    minimumLabelWidth: 240

    SettingsField { id: thresholdField; binding: view.prefs; field: "lowBatteryThreshold"; wholeNumber: true }

    Repeater {
        model: [["Show when plugged in", "showWhenPluggedIn"], ["Show when unplugged", "showWhenUnplugged"],
                ["Show when fully charged", "showWhenFullyCharged"], ["Show low battery warning", "showLowBatteryWarning"]]
        SettingsSection {
            required property var modelData
            label: modelData[0]
            divider: true
            CheckBox {
                Accessible.name: modelData[0]
                checked: view.record[modelData[1]] === true
                onToggled: view.prefs.setField(modelData[1], checked)
            }
        }
    }
    SettingsSection {
        label: "Low battery threshold"
        RowLayout {
            Label {
                text: Number(thresholdField.value) + "%"
                Layout.preferredWidth: 40
            }
            ResetToDefault {
                target: thresholdField
                defaultValue: thresholdField.defaultValue
                Layout.maximumWidth: 200
                Slider {
                    implicitWidth: 200
                    from: 5
                    to: 50
                    stepSize: 5
                    snapMode: Slider.SnapAlways
                    value: Number(thresholdField.value)
                    Accessible.name: "Low battery threshold"
                    onMoved: thresholdField.value = Math.trunc(value)
                    ResetOnDoubleClick {}
                }
            }
        }
    }
}
