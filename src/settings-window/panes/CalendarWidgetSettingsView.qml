import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The calendar widget: its width, which events it lists, wheel paging and its day window.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property QtObject prefs: env ? env.binding("calendarWidgetSettings") : null
    readonly property var record: prefs ? prefs.value : ({})

    contentWidth: 520
    minimumLabelWidth: 160

    SettingsField { id: widthField; binding: view.prefs; field: "size.width.value"; wholeNumber: true }
    SettingsField { id: behindField; binding: view.prefs; field: "numberOfDaysBehindToDisplay"; wholeNumber: true }
    SettingsField { id: aheadField; binding: view.prefs; field: "numberOfDaysAheadToDisplay"; wholeNumber: true }

    SettingsSection {
        label: "Width:"
        divider: true
        ResetToDefault {
            target: widthField
            defaultValue: widthField.defaultValue
            SliderPlus {
                accessibleName: "Width:"
                integer: true
                value: Number(widthField.value)
                rangeLower: 3
                rangeUpper: 12
                step: 1
                maxWidth: 200
                onEdited: v => widthField.value = v
            }
        }
    }
    SettingsSection {
        label: "Events:"
        divider: true
        ColumnLayout {
            spacing: 8
            Repeater {
                model: [["Show today's past events", "shouldShowTodayPastEvents"],
                        ["Show all-day events", "shouldShowAllDayEvents"],
                        ["Show multi-day events", "shouldShowMultiDayEvents"]]
                CheckBox {
                    required property var modelData
                    text: modelData[0]
                    checked: view.record[modelData[1]] === true
                    onToggled: view.prefs.setField(modelData[1], checked)
                }
            }
        }
    }
    SettingsSection {
        label: "Scrolling:"
        divider: true
        CheckBox {
            text: "Scroll days with the mouse wheel"
            checked: view.record.mouseWheelScrollsDays === true
            onToggled: view.prefs.setField("mouseWheelScrollsDays", checked)
        }
    }
    SettingsSection {
        label: "Days behind:"
        divider: true
        ResetToDefault {
            target: behindField
            defaultValue: behindField.defaultValue
            SliderPlus {
                accessibleName: "Days behind:"
                integer: true
                value: Number(behindField.value)
                rangeLower: 0
                rangeUpper: 21
                step: 1
                maxWidth: 200
                onEdited: v => behindField.value = v
            }
        }
    }
    SettingsSection {
        label: "Days ahead:"
        divider: true
        ResetToDefault {
            target: aheadField
            defaultValue: aheadField.defaultValue
            SliderPlus {
                accessibleName: "Days ahead:"
                integer: true
                value: Number(aheadField.value)
                rangeLower: 0
                rangeUpper: 21
                step: 1
                maxWidth: 200
                onEdited: v => aheadField.value = v
            }
        }
    }
    SettingsSection {
        label: "Calendar app:"
        RowLayout {
            spacing: 8
            Button { text: "Calendar Settings"; onClicked: view.env.openCalendarSettings() }
        }
    }
}
