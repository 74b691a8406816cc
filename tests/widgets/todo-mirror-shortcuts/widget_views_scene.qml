import QtQuick
import Tarvik.TodoMirrorShortcuts

Item {
    width: 600; height: 200
    QtObject {
        id: env
        property var nookSettings: ({widgetsPadding: 12})
        property var tarvik: ({mode: 1})
        property QtObject modelContext: null
        property string opened: ""
        function openSettings(pane) { opened = pane }
        property bool reduceMotion: false
        // What the panel is told of a widget's menu.
        property bool menuOpen: false
        property Item menuDrawn: null
        function trackMenu(drawn, open) { menuOpen = open; menuDrawn = drawn }
    }
    property alias env: env
    TodoWidgetView { objectName: "todo"; environment: env; height: 200 }
    ShortcutsWidgetView { objectName: "shortcuts"; x: 220; environment: env }
    // The add control alone, posed from outside.
    TodoWidgetModel { id: poseModel }
    TodoNewTaskMorph { objectName: "posedMorph"; y: 200; width: 200; height: 100; widgetModel: poseModel }
    // Settings records reach the models as QML hands over a JavaScript object.
    ShortcutsWidgetModel {
        objectName: "prefsFromQml"
        prefs: ({size: {width: {value: 4}, height: {value: 2}}, shortcutsToDisplay: ["Make GIF", "Backup"],
                 shortcutButtonWidth: {value: 2}})
    }
}
