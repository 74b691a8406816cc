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
    readonly property QtObject general: env ? env.binding("generalSettings") : null
    readonly property bool glass: !general || general.value.transluscent !== false
    // A snapshot of the store's calendars and the choice shown, taken when the view comes
    // on screen; they meet the stored list only through commits.
    property var availableCalendars: []
    property var selectedCalendars: []

    function loadCalendars() {
        if (!env)
            return
        availableCalendars = env.availableCalendars()
        selectedCalendars = env.shownCalendarSelection()
    }
    function setCalendars(ids) {
        selectedCalendars = ids
        env.commitCalendars(ids)
    }
    onEnvChanged: loadCalendars()
    // The store answers after the first look; its answer and the model's new selections
    // show here.
    Connections {
        target: view.env
        function onCalendarsChanged() { view.loadCalendars() }
    }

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
        label: "Calendars to show:"
        divider: true
        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            RowLayout {
                spacing: 8
                PaneButton {
                    text: "Select All"
                    glass: view.glass
                    onClicked: view.setCalendars(view.availableCalendars.map(c => c.identifier))
                }
                PaneButton {
                    text: "Clear"
                    glass: view.glass
                    onClicked: view.setCalendars([])
                }
            }
            Rectangle {
                objectName: "calendarList"
                Layout.fillWidth: true
                Layout.preferredHeight: 140
                radius: 12
                color: Qt.rgba(0, 0, 0, 0.03)
                ScrollView {
                    anchors.fill: parent
                    clip: true
                    contentWidth: availableWidth
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                    Column {
                        x: 8
                        y: 8
                        width: parent.width - 16
                        spacing: 8
                        Repeater {
                            model: view.availableCalendars
                            ColoredToggle {
                                required property var modelData
                                width: parent.width
                                text: modelData.title
                                color: modelData.color.length > 0 ? modelData.color : "#8e8e93"
                                textColor: palette.windowText
                                checked: view.selectedCalendars.indexOf(modelData.identifier) >= 0
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: modelData.title
                                onToggled: {
                                    const on = checked
                                    // The choice drives it from here on too.
                                    checked = Qt.binding(() => view.selectedCalendars.indexOf(modelData.identifier) >= 0)
                                    const ids = view.selectedCalendars.filter(id => id !== modelData.identifier)
                                    if (on)
                                        ids.push(modelData.identifier)
                                    view.setCalendars(ids)
                                }
                            }
                        }
                    }
                }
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
            PaneButton { text: "Calendar Settings"; glass: view.glass; onClicked: view.env.openCalendarSettings() }
            PaneButton { text: "Refresh calendar now"; glass: view.glass; onClicked: view.env.reloadCalendar() }
        }
    }
}
