import QtQuick
import Tarvik.TodoMirrorShortcuts
import Tarvik.UiKit.Motion

// The to-do widget: the shown tasks as a scrolling list of rows, with the add control
// over it that grows into the new-task row.
Item {
    id: root

    // 0 first, 1 middle, 2 last, 3 single
    property int arrayPosition: 3
    // The panel environment: settings records and the display's notch state.
    property var environment: null
    property real internalPadding: environment ? environment.nookSettings.widgetsPadding : 12
    property bool reduceMotion: environment ? environment.reduceMotion === true : false
    property alias model: todoModel
    // The display's notch mode is the Nook (mode 1).
    readonly property bool inNook: !environment || !environment.tarvik || environment.tarvik.mode === 1

    width: todoModel.width

    TodoWidgetModel {
        id: todoModel
        modelContext: root.environment && root.environment.modelContext ? root.environment.modelContext : null
        prefs: root.environment ? root.environment.todoListWidgetSettings : undefined
        generalSettings: root.environment ? root.environment.generalSettings : undefined
        arrayPosition: root.arrayPosition
        internalPadding: root.internalPadding
        reduceMotion: root.reduceMotion
        inNook: root.inNook
        onScrollToEndRequested: {
            scrollAnimation.to = Math.max(0, list.contentHeight - list.height)
            scrollAnimation.restart()
        }
    }
    Component.onDestruction: todoModel.disappeared()

    Item {
        id: area
        anchors.fill: parent
        anchors.leftMargin: todoModel.leadingPadding
        anchors.rightMargin: todoModel.trailingPadding

        Column {
            objectName: "emptyState"
            anchors.centerIn: parent
            spacing: 8
            opacity: todoModel.showsEmptyState ? 1 : 0
            Behavior on opacity {
                enabled: !root.reduceMotion
                NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") }
            }
            SymbolGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "checklist"; pointSize: 24; color: Qt.rgba(1, 1, 1, 0.28)
            }
            Text {
                text: qsTr("No tasks yet")
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }

        ListView {
            id: list
            objectName: "list"
            anchors.fill: parent
            clip: true
            spacing: 4
            interactive: !todoModel.isCreating
            boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
            model: todoModel.items
            delegate: TodoRowView {
                width: ListView.view.width
                widgetModel: todoModel
                environment: root.environment
                reduceMotion: root.reduceMotion
            }
            footer: Item {
                width: 1
                height: (todoModel.isCreating ? 30 + 4 : 0) + root.internalPadding + 32
            }
            add: Transition {
                enabled: !root.reduceMotion
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
            }
            remove: Transition {
                enabled: !root.reduceMotion
                NumberAnimation { property: "opacity"; to: 0; duration: 250 }
                NumberAnimation { property: "x"; to: 40; duration: 250 }
            }
            displaced: Transition {
                enabled: !root.reduceMotion
                NumberAnimation { property: "y"; duration: Springs.duration("quickSpring"); easing: Springs.easing("quickSpring") }
            }
            NumberAnimation on contentY {
                id: scrollAnimation
                running: false
                duration: Springs.duration("standardSpring")
                easing: Springs.easing("standardSpring")
            }
        }

        TodoNewTaskMorph {
            id: morph
            objectName: "morph"
            anchors.fill: parent
            widgetModel: todoModel
            readonly property var geometry: todoModel.geometry(width, height, list.count)
            buttonRect: geometry.buttonRect
            rowRect: geometry.rowRect
            t: todoModel.morph
            Behavior on t {
                enabled: todoModel.animatesMorph
                NumberAnimation {
                    duration: Springs.duration("standardSpring")
                    easing: Springs.easing("standardSpring")
                    onRunningChanged: if (!running) todoModel.closingFinished()
                }
            }
            // Without animation the closing is over at once.
            Connections {
                target: todoModel
                function onMorphChanged() {
                    if (!todoModel.animatesMorph && !todoModel.isCreating)
                        todoModel.closingFinished()
                }
            }
        }
    }
}
