import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// How many cells wide the tray page opens: never narrower than the Nook's widgets.
SettingsContainer {
    id: pane

    property SettingsEnvironment env
    readonly property QtObject tray: env ? env.binding("traySettings") : null
    // Read again whenever the Nook or a widget record changes.
    readonly property real lower: {
        void nookRevision
        return env ? env.trayWidthLower() : 0
    }
    property int nookRevision: 0

    contentWidth: 550

    Repeater {
        model: ["nookSettings", "calendarWidgetSettings", "mediaWidgetSettings", "shortcutsWidgetSettings",
                "notesWidgetSettings", "quickAppsWidgetSettings", "todoListWidgetSettings", "timerWidgetSettings"]
        Item {
            required property string modelData
            Connections {
                target: pane.env ? pane.env.binding(modelData) : null
                function onValueChanged() { pane.nookRevision++ }
            }
        }
    }

    SettingsField { id: widthField; binding: pane.tray; field: "size.width.value"; wholeNumber: true }

    SettingsSection {
        label: "Width:"
        labelMinimumWidth: 150
        ResetToDefault {
            objectName: "trayWidthReset"
            target: widthField
            defaultValue: widthField.defaultValue
            SliderPlus {
                objectName: "trayWidthSlider"
                accessibleName: "Width:"
                integer: true
                value: Number(widthField.value)
                rangeLower: pane.lower
                rangeUpper: 24
                step: 1
                maxWidth: 200
                onEdited: v => widthField.value = v
            }
        }
    }
}
