import QtQuick
import Tarvik.Calendar
import Tarvik.Media
import Tarvik.Timers
import Tarvik.TodoMirrorShortcuts

// The open Nook's widgets in one row, in the order the settings enable them, each told its
// place in the row. Widgets without a view here keep an empty cell of their width.
Row {
    id: page

    property var environment: null
    // What the notch does with the Nook: a scrub drives it, or it is mounted ahead of an
    // opening. Widgets that hold off work while either holds read these.
    property bool nookScrubbing: false
    property bool nookPrewarming: false
    readonly property var enabledWidgets: environment && environment.nookSettings ? environment.nookSettings.enabledWidgets : []

    function position(index) {
        if (enabledWidgets.length === 1)
            return 3 // single
        return index === 0 ? 0 : index === enabledWidgets.length - 1 ? 2 : 1
    }
    function cellWidth(name) {
        const record = environment ? environment[name + "WidgetSettings"] : undefined
        return record && record.size ? record.size.width.value * 50 : 0
    }

    Repeater {
        model: page.enabledWidgets
        delegate: Loader {
            id: cell
            required property string modelData
            required property int index
            readonly property int arrayPosition: page.position(index)
            height: page.height
            width: item ? item.width : page.cellWidth(modelData)
            sourceComponent: modelData === "todoList" ? todo : modelData === "shortcuts" ? shortcuts
                           : modelData === "mirror" ? mirror : modelData === "calendar" ? calendar
                           : modelData === "timer" ? timer : modelData === "media" ? media : null
        }
    }

    Component {
        id: todo
        TodoWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
    Component {
        id: shortcuts
        ShortcutsWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
        }
    }
    Component {
        id: calendar
        CalendarWidgetView {
            environment: page.environment
            height: page.height
        }
    }
    Component {
        id: media
        MediaPlayerWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
    Component {
        id: timer
        TimerWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
    Component {
        id: mirror
        MirrorWidgetView {
            environment: page.environment
            arrayPosition: parent ? parent.arrayPosition : 3
            height: page.height
        }
    }
}
