import QtQuick
import Tarvik.UiKit
import Tarvik.SettingsWindow

// Which widgets the Nook shows, in which order, and each one's options; the preview is the
// reordering strip and the chips fly into it.
MultipleSettingsPicker {
    id: tab

    kind: "nookWidget"
    elements: ["calendar", "media", "shortcuts", "mirror", "notes", "quickApps", "todoList", "timer"]
    bindingKey: "nookSettings"
    field: "enabledWidgets"
    live: true
    previewContent: Component { ReorderWidgetsView {} }
    settingsContent: Component {
        Loader {
            property string element
            property SettingsEnvironment env
            sourceComponent: {
                switch (element) {
                case "calendar": return calendarSettings
                case "shortcuts": return shortcutsSettings
                case "mirror": return mirrorSettings
                case "notes": return notesSettings
                case "todoList": return todoSettings
                case "timer": return timerSettings
                case "quickApps": return nothingSelected
                default: return noOptions
                }
            }
            onLoaded: item.env = Qt.binding(() => env)
        }
    }

    Component { id: calendarSettings; CalendarWidgetSettingsView {} }
    Component { id: shortcutsSettings; ShortcutsWidgetSettingsView {} }
    Component { id: mirrorSettings; MirrorWidgetSettingsView {} }
    Component { id: notesSettings; NookWidgetOptionsView { kind: "notes" } }
    Component { id: todoSettings; NookWidgetOptionsView { kind: "todoList" } }
    Component { id: timerSettings; NookWidgetOptionsView { kind: "timer" } }
    Component { id: noOptions; NoOptionsSettingsView {} }
    Component {
        id: nothingSelected
        Item {
            property SettingsEnvironment env
            implicitHeight: 200
            BlankView { anchors.centerIn: parent; message: "Nothing selected" }
        }
    }
}
