import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// Whether and where live activities show, how the closed notch answers the pointer, which
// stay over a fullscreen window, and the volume and brightness indicator.
ScrollView {
    id: tab

    property SettingsEnvironment env
    readonly property QtObject settings: env ? env.binding("liveActivitiesSettings") : null
    readonly property var record: settings ? settings.value : ({})
    readonly property bool on: record.enabled === true
    readonly property var hidden: record.liveActivitiesHiddenInFullscreen || []
    readonly property bool disableHUDToggle: hudLock.locked

    contentWidth: availableWidth
    clip: true

    function set(field, value) { settings.setField(field, value) }

    HudToggleLock {
        id: hudLock
        binding: tab.settings
        scheduler: tab.env ? tab.env.scheduler : null
        onStopListener: tab.env.stopHudListener()
    }

    SettingsField { id: timeoutField; binding: tab.settings; field: "inactivityTimeoutInSecs" }

    SettingsContainer {
        width: tab.availableWidth
        contentWidth: 520

        SettingsSection {
            divider: true
            CheckBox {
                text: "Enable live activities"
                checked: tab.on
                onToggled: tab.set("enabled", checked)
                bottomPadding: 10
            }
            CheckBox {
                text: "Hide in non notched screens"
                enabled: tab.on
                checked: tab.record.hiddenInNonNotchedScreens === true
                onToggled: tab.set("hiddenInNonNotchedScreens", checked)
                bottomPadding: 10
            }
        }
        SettingsSection {
            label: "Inactivity timeout:"
            labelMinimumWidth: 150
            ResetToDefault {
                enabled: tab.on
                target: timeoutField
                defaultValue: timeoutField.defaultValue
                SliderPlus {
                    accessibleName: "Inactivity timeout:"
                    value: Number(timeoutField.value)
                    rangeLower: 0
                    rangeUpper: 16
                    rangeManual: [0, 600]
                    step: 1
                    maxWidth: 200
                    onEdited: v => timeoutField.value = v
                }
            }
            SettingsDescription {
                textFormat: Text.StyledText
                text: "Tweak the time <i>(in seconds)</i> that live activities take to go away after they become inactive (like when music pauses)."
            }
        }
        SettingsSection {
            label: "Interactivity:"
            divider: true
            CheckBox {
                text: "Enable interactive activities"
                enabled: tab.on
                checked: tab.record.interactive === true
                onToggled: tab.set("interactive", checked)
            }
            SettingsDescription {
                color: tab.on ? "#e6e6e6" : "gray"
                text: "Allow some activities to interact with mouse click."
            }
            CheckBox {
                text: "Enable Quick Peek"
                enabled: tab.on
                checked: tab.record.enableQuickPeek === true
                onToggled: tab.set("enableQuickPeek", checked)
            }
            SettingsDescription { text: "If enabled, some live activities will show a short info on mouse hover." }
            CheckBox {
                text: "Unhide Automatically"
                enabled: tab.on
                checked: tab.record.unhideAutomatically === true
                onToggled: tab.set("unhideAutomatically", checked)
            }
            SettingsDescription { text: "If enabled, live activities that have been dismissed (by swiping up) will automatically return." }
            CheckBox {
                text: "Show song change"
                enabled: tab.on
                checked: tab.record.quickPeekEvent === true
                onToggled: tab.set("quickPeekEvent", checked)
            }
            SettingsDescription { text: "Show when a song changes while playing media via quick peek." }
        }
        SettingsSection {
            label: "Show in fullscreen:"
            divider: true
            Repeater {
                model: ["media", "tray", "calendar", "updateAvailable", "bluetoothDevice", "batteryVisualizer", "timerExpired"]
                CheckBox {
                    required property string modelData
                    readonly property var info: tab.env ? tab.env.metaInfo("liveActivity", modelData) : ({})
                    text: info.title || modelData
                    icon.source: info.symbol ? "qrc:/tarvik/symbols/" + info.symbol + ".svg" : ""
                    enabled: tab.on
                    checked: tab.hidden.indexOf(modelData) < 0
                    onToggled: {
                        const rest = tab.hidden.filter(k => k !== modelData)
                        tab.set("liveActivitiesHiddenInFullscreen", checked ? rest : rest.concat([modelData]))
                    }
                }
            }
            SettingsDescription { text: "Choose which live activities remain visible when another app is in fullscreen mode." }
        }
        SettingsSection {
            label: "HUD replacement:"
            divider: true
            RowLayout {
                spacing: 8
                CheckBox {
                    objectName: "hudReplacement"
                    text: "Enable"
                    enabled: tab.on && !tab.disableHUDToggle
                    checked: tab.record.enableHUDReplacement === true
                    onToggled: tab.set("enableHUDReplacement", checked)
                }
                BusyIndicator {
                    implicitWidth: 16
                    implicitHeight: 16
                    running: tab.disableHUDToggle
                    opacity: tab.disableHUDToggle ? 1 : 0
                }
            }
            SettingsDescription { text: "This setting requires you to provide TARVIK! with accessibility permissions." }
            SettingsDescription {
                font.italic: true
                text: "The volume and brightness keys are read with our own listener on the X input extension, under this program's licence."
            }
            CheckBox {
                text: "Disable colors on audio HUD replacement"
                enabled: tab.on && tab.record.enableHUDReplacement === true
                checked: tab.record.disableColorsOnAudioHUDReplacement === true
                onToggled: tab.set("disableColorsOnAudioHUDReplacement", checked)
            }
            CheckBox {
                text: "Show in all screens"
                enabled: tab.on && tab.record.enableHUDReplacement === true
                checked: tab.record.HUDReplacementShouldShowInAllScreens === true
                onToggled: tab.set("HUDReplacementShouldShowInAllScreens", checked)
            }
        }
    }
}
