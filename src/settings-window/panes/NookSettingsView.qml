import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The Nook: a General tab and the widgets to customise, kept alive.
InnerTabsPane {
    id: pane

    tabsHeight: 625
    tabs: [
        { title: "General", systemImage: "gear", content: generalTab },
        { title: "Customize widgets", systemImage: "square.stack", content: widgetsTab }
    ]

    Component {
        id: generalTab
        SettingsContainer {
            id: general
            readonly property QtObject nook: pane.env ? pane.env.binding("nookSettings") : null
            readonly property var record: nook ? nook.value : ({})
            readonly property bool glass: pane.env && pane.env.binding("generalSettings").value.transluscent === true
            contentWidth: 520
            minimumLabelWidth: 160

            SettingsField { id: enabledField; binding: general.nook; field: "enabled" }
            SettingsField { id: dividersField; binding: general.nook; field: "showDividers" }
            SettingsField { id: wallpaperField; binding: general.nook; field: "wallpaper" }
            SettingsField { id: blurField; binding: general.nook; field: "wallpaperBlur" }

            SettingsSection {
                divider: true
                ResetToDefault {
                    target: enabledField
                    defaultValue: enabledField.defaultValue
                    CheckBox {
                        text: "Enable nook"
                        checked: enabledField.value === true
                        onToggled: enabledField.value = checked
                    }
                }
                SettingsDescription {
                    frameWidth: 350
                    text: "If disabled, clicking on the notch won't do anything."
                }
            }
            SettingsSection {
                ResetToDefault {
                    target: dividersField
                    defaultValue: dividersField.defaultValue
                    CheckBox {
                        text: "Show dividers between widgets"
                        checked: dividersField.value === true
                        onToggled: dividersField.value = checked
                    }
                }
            }
            SettingsSection {
                label: "Wallpaper:"
                ResetToDefault {
                    target: wallpaperField
                    defaultValue: wallpaperField.defaultValue
                    ComboBox {
                        id: wallpaperBox
                        readonly property var tags: ["none", "clouds", "aurora", "petals", "sea"]
                        implicitWidth: 170
                        enabled: general.glass
                        Accessible.name: "Wallpaper:"
                        model: ["None", "Clouds", "Aurora", "Petals", "Sea"]
                        currentIndex: tags.indexOf(wallpaperField.value)
                        onActivated: index => wallpaperField.value = tags[index]
                    }
                }
            }
            SettingsSection {
                label: "Wallpaper blur:"
                ResetToDefault {
                    target: blurField
                    defaultValue: blurField.defaultValue
                    SliderPlus {
                        accessibleName: "Wallpaper blur:"
                        enabled: general.glass && wallpaperField.value !== "none"
                        value: Number(blurField.value)
                        rangeLower: 0
                        rangeUpper: 40
                        step: 1
                        maxWidth: 200
                        onEdited: v => blurField.value = v
                    }
                }
            }
        }
    }

    Component {
        id: widgetsTab
        WidgetsSettingsTabView { env: pane.env }
    }
}
