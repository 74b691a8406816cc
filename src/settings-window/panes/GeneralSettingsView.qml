import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The program's general options. Every control writes the general settings at once, and
// only when the user acts on it; a disabled control keeps showing its stored value.
ScrollView {
    id: pane

    property SettingsEnvironment env
    readonly property QtObject general: env ? env.binding("generalSettings") : null
    readonly property var record: general ? general.value : ({})
    readonly property bool glass: record.transluscent !== false
    readonly property QtObject loginItem: env ? env.loginItem : null

    function write(field, value) {
        if (general)
            general.setField(field, value)
    }

    implicitWidth: 610
    implicitHeight: 640
    contentWidth: 610
    contentHeight: container.implicitHeight
    clip: true
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    SettingsField { id: widthFineTune; binding: pane.general; field: "notchWidthFineTune" }
    SettingsField { id: heightFineTune; binding: pane.general; field: "notchHeightFineTune" }
    SettingsField { id: handleWidth; binding: pane.general; field: "handleSize.0" }
    SettingsField { id: handleHeight; binding: pane.general; field: "handleSize.1" }
    ContentPaddingField { id: padding; binding: pane.general }

    PanePresence {
        onAppeared: if (pane.loginItem) pane.loginItem.refresh()
    }

    SettingsContainer {
        id: container
        contentWidth: 550
        minimumLabelWidth: 200

        SettingsSection {
            divider: true
            CheckBox {
                objectName: "launchAtLogin"
                text: "Launch at login"
                enabled: pane.loginItem !== null
                // Read back after every change: a failed one shows the real state.
                checked: pane.loginItem !== null && (pane.loginItem.busy, pane.loginItem.registered)
                onToggled: pane.loginItem.setRegistered(checked)
            }
        }

        SettingsSection {
            label: "Show in fullscreen:"
            ComboBox {
                objectName: "showInFullscreen"
                Accessible.name: "Show in fullscreen:"
                Layout.preferredWidth: 170
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: "On all monitors", value: "allMonitors" },
                    { text: "On notched screens", value: "notchedScreens" },
                    { text: "Never", value: "never" }
                ]
                currentIndex: model.findIndex(option => option.value === pane.record.showInFullscreen)
                onActivated: pane.write("showInFullscreen", currentValue)
            }
        }

        SettingsSection {
            label: "Media source:"
            ComboBox {
                objectName: "mediaSource"
                Accessible.name: "Media source:"
                Layout.preferredWidth: 170
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: "System", value: "systemWide" },
                    { text: "Spotify", value: "com.spotify.client" },
                    { text: "Apple Music", value: "com.apple.Music" }
                ]
                currentIndex: model.findIndex(option => option.value === pane.record.preferredMediaSource)
                onActivated: pane.write("preferredMediaSource", currentValue)
            }
        }

        SettingsSection {
            label: "Notch:"
            CheckBox {
                text: "Prefer round buttons"
                checked: pane.record.preferRoundButtons === true
                onToggled: pane.write("preferRoundButtons", checked)
            }
            SettingsDescription { text: "Use capsules instead of rounded rectangles for buttons." }
            CheckBox {
                text: "Always open on hover"
                checked: pane.record.alwaysOpenNotchOnHover === true
                onToggled: pane.write("alwaysOpenNotchOnHover", checked)
            }
            SettingsDescription { text: "This will disable some of TARVIK!'s gestures." }
            CheckBox {
                text: "Disable haptics"
                checked: pane.record.disableHaptics === true
                onToggled: pane.write("disableHaptics", checked)
            }
        }

        SettingsSection {
            label: "Typing effects:"
            CheckBox {
                text: "Prevent from closing on mouse leave"
                checked: pane.record.preventUnhoverCloseWhenTyping === true
                onToggled: pane.write("preventUnhoverCloseWhenTyping", checked)
            }
            CheckBox {
                objectName: "lockWhileTyping"
                text: "Lock while typing"
                enabled: pane.record.preventUnhoverCloseWhenTyping === true
                checked: pane.record.lockQZWhenTyping === true
                onToggled: pane.write("lockQZWhenTyping", checked)
            }
        }

        SettingsSection {
            label: "Content padding:"
            ResetToDefault {
                objectName: "paddingReset"
                target: padding
                targetProperty: "lookValue"
                defaultValue: undefined
                SliderPlus {
                    objectName: "paddingSlider"
                    accessibleName: "Content padding:"
                    value: padding.value
                    rangeLower: padding.lower
                    rangeUpper: padding.upper
                    step: 1
                    maxWidth: 200
                    onEdited: v => padding.value = v
                }
            }
        }

        SettingsSection {
            label: "Notch fine tune:"
            divider: true
            SettingsDescription {
                text: "TARVIK! tries its best to guess your notch size, but sometimes it can be a bit off. Here you can fine tune it. It has to be exactly the same of your notch."
            }
            Repeater {
                model: [{ title: "Width:", field: widthFineTune }, { title: "Height:", field: heightFineTune }]
                RowLayout {
                    required property var modelData
                    spacing: 8
                    Label {
                        text: modelData.title
                        Layout.preferredWidth: 45
                    }
                    ResetToDefault {
                        target: modelData.field
                        defaultValue: modelData.field.defaultValue
                        SliderPlusNegative {
                            accessibleName: modelData.title
                            value: modelData.field.value
                            rangeLower: -24
                            rangeUpper: 24
                            step: 1
                            maxWidth: 200
                            onEdited: v => modelData.field.value = v
                        }
                    }
                }
            }
        }

        SettingsSection {
            label: "Handler (no-notch screens):"
            divider: true
            CheckBox {
                text: "Enable"
                checked: pane.record.enableOnNonNotchScreens === true
                onToggled: pane.write("enableOnNonNotchScreens", checked)
            }
            Repeater {
                model: [
                    { title: "Width", field: handleWidth, lower: 30, upper: 250, step: 16 },
                    { title: "Height", field: handleHeight, lower: 1, upper: 32, step: 1 }
                ]
                // The reset stays offered while the handle is off: only the slider is disabled.
                ResetToDefault {
                    required property var modelData
                    objectName: "handle" + modelData.title + "Reset"
                    target: modelData.field
                    defaultValue: modelData.field.defaultValue
                    CustomLabeled {
                        title: modelData.title
                        SliderPlus {
                            objectName: "handle" + modelData.title + "Slider"
                            accessibleName: modelData.title
                            enabled: pane.record.enableOnNonNotchScreens === true
                            value: modelData.field.value
                            rangeLower: modelData.lower
                            rangeUpper: modelData.upper
                            step: modelData.step
                            maxWidth: 200
                            onEdited: v => modelData.field.value = v
                        }
                    }
                }
            }
            CheckBox {
                objectName: "transparentHandle"
                text: "Transparent handler"
                enabled: pane.record.enableOnNonNotchScreens === true
                checked: pane.record.transparentHandle === true
                onToggled: pane.write("transparentHandle", checked)
            }
            SettingsDescription { text: "Will only show up on mouse hover." }
        }

        SettingsSection {
            label: "Others:"
            CheckBox {
                text: "Demo mode"
                checked: pane.record.demoMode === true
                onToggled: pane.write("demoMode", checked)
            }
            SettingsDescription {
                text: "Prevents TARVIK! from hiding when idle. Useful for screen recordings (this has no effect on non-notched screens)."
            }
            PaneButton {
                objectName: "resetAll"
                text: "Reset all settings"
                glass: pane.glass
                onClicked: pane.env.resetAllSettings()
            }
            PaneButton {
                objectName: "quit"
                text: "Quit TARVIK!"
                glass: pane.glass
                onClicked: pane.env.quit()
            }
            SettingsDescription { text: "You can also right click it." }
        }
    }
}
