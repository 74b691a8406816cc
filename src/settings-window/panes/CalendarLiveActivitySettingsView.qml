import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// How early before an event the calendar activity comes up and whether it stays during it.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    readonly property QtObject prefs: env ? env.binding("calendarLiveActivitySettings") : null
    readonly property var record: prefs ? prefs.value : ({})
    readonly property QtObject general: env ? env.binding("generalSettings") : null

    contentWidth: 520

    SettingsField { id: windowField; binding: view.prefs; field: "preEventWindow"; wholeNumber: true }

    SettingsSection {
        label: "Minutes before showing up:"
        ResetToDefault {
            target: windowField
            defaultValue: windowField.defaultValue
            SliderPlus {
                accessibleName: "Minutes before showing up:"
                integer: true
                value: Number(windowField.value)
                rangeLower: 1
                rangeUpper: 60
                step: 1
                maxWidth: 200
                onEdited: v => windowField.value = v
            }
        }
    }
    SettingsSection {
        divider: true
        CheckBox {
            text: "Show time lapsed while in events"
            checked: view.record.showEventTimeLapsed === true
            onToggled: view.prefs.setField("showEventTimeLapsed", checked)
        }
    }
    SettingsSection {
        label: "Manage other calendar settings:"
        PaneButton {
            text: "Calendar Settings"
            glass: !view.general || view.general.value.transluscent !== false
            onClicked: view.env.openCalendarSettings()
        }
    }
}
