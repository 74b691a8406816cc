import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.SettingsWindow

// The notes, timer and to-do widgets' settings: a width and the widget's own switches.
SettingsContainer {
    id: view

    property SettingsEnvironment env
    // "notes", "timer" or "todoList".
    property string kind
    readonly property QtObject prefs: env ? env.binding(kind + "WidgetSettings") : null
    readonly property var record: prefs ? prefs.value : ({})
    readonly property var widthRange: kind === "notes" ? [4, 16] : kind === "timer" ? [3, 8] : [3, 16]
    readonly property var toggles: kind === "notes"
        ? [["Show scroll indicator", "showScrollIndicator"], ["Code mode", "codeMode"]]
        : kind === "timer" ? [["Show seconds in countdown", "showSeconds"], ["Play sound on expiry", "playSound"]]
        : [["Show completed tasks", "showCompleted"]]

    contentWidth: 520
    minimumLabelWidth: 160

    SettingsField { id: widthField; binding: view.prefs; field: "size.width.value"; wholeNumber: true }
    SettingsField { id: archiveField; binding: view.prefs; field: "autoArchiveCompletedAfterDays"; wholeNumber: true }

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
                rangeLower: view.widthRange[0]
                rangeUpper: view.widthRange[1]
                step: 1
                maxWidth: 200
                onEdited: v => widthField.value = v
            }
        }
    }
    SettingsSection {
        ColumnLayout {
            spacing: 8
            Repeater {
                model: view.toggles
                CheckBox {
                    required property var modelData
                    text: modelData[0]
                    checked: view.record[modelData[1]] === true
                    onToggled: view.prefs.setField(modelData[1], checked)
                }
            }
            RowLayout {
                visible: view.kind === "todoList"
                Label {
                    text: PaneTexts.autoArchiveLabel(Number(archiveField.value))
                    textFormat: Text.PlainText
                }
                SpinBox {
                    from: 0
                    to: 365
                    value: Number(archiveField.value)
                    Accessible.name: "Auto-archive after"
                    onValueModified: archiveField.value = value
                }
            }
            SettingsDescription {
                visible: view.kind !== "timer"
                frameWidth: 300
                text: view.kind === "notes"
                      ? "Enables a per note \"Code Mode\" toggle. It has automatic syntax detection and highlighting."
                      : "Completed tasks older than this are hidden. Set to 0 to keep them forever."
            }
        }
    }
}
