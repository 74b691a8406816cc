import QtQuick
import Tarvik.TodoMirrorShortcuts

// The new-task row's content: a circle, the typed text (a field while a task is typed,
// a label otherwise) and the discard button.
Item {
    id: root
    property real progress: 0
    property bool isEditing: false
    property var widgetModel
    readonly property real fieldOpacity: widgetModel ? widgetModel.editingOpacity(progress) : 0
    property alias field: field
    property alias discardButton: discard

    height: 30

    SymbolGlyph {
        x: 8; width: 16; height: parent.height
        name: "circle"; pointSize: 12; color: Qt.rgba(1, 1, 1, 0.6)
    }

    Item {
        x: 8 + 16 + 6
        width: parent.width - x - 6 - 14 - 8
        height: 18
        anchors.verticalCenter: parent.verticalCenter

        Text {
            objectName: "label"
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            readonly property string typed: root.widgetModel ? root.widgetModel.newTaskText : ""
            text: typed.length > 0 ? typed.replace(/[\r\n\u2028\u2029]/g, " ") : qsTr("New task\u2026")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            color: typed.length > 0 ? "white" : Qt.rgba(1, 1, 1, 0.35)
            opacity: 1 - root.fieldOpacity
        }

        TextInput {
            id: field
            objectName: "field"
            anchors.fill: parent
            visible: root.isEditing
            enabled: root.isEditing
            opacity: root.fieldOpacity
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 13
            color: "white"
            selectionColor: Qt.rgba(0.36, 0.63, 1, 0.6)
            clip: true
            onTextEdited: {
                // A field of one line: a pasted break would join the words it separates.
                const line = root.widgetModel.fieldText(text)
                if (line !== text) {
                    const at = cursorPosition
                    text = line
                    cursorPosition = at
                }
                root.widgetModel.newTaskText = text
            }
            Keys.onReturnPressed: event => submit(event)
            Keys.onEnterPressed: event => submit(event)
            Keys.onEscapePressed: event => { event.accepted = true; root.widgetModel.finishCreating(false) }
            Keys.onTabPressed: event => { event.accepted = true; root.widgetModel.finishCreating(true) }

            function submit(event) {
                event.accepted = true
                // A composition still open is part of what the user typed.
                Qt.inputMethod.commit()
                root.widgetModel.newTaskText = text
                root.widgetModel.finishCreating(true)
            }

            Connections {
                target: root.widgetModel
                function onNewTaskTextChanged() {
                    if (field.text !== root.widgetModel.newTaskText)
                        field.text = root.widgetModel.newTaskText
                }
            }
            AutoFocus {
                id: autoFocus
                target: field
            }
            ClickElsewhereMonitor {
                field: field
                exempt: discard
                active: root.isEditing
                onClickedElsewhere: root.widgetModel.finishCreating(true)
            }
            Component.onCompleted: if (root.isEditing) autoFocus.start()
            onVisibleChanged: if (visible) { text = root.widgetModel.newTaskText; autoFocus.start() }
        }
    }

    Item {
        id: discard
        objectName: "discard"
        x: parent.width - 8 - 14 - 4
        width: 22; height: 22
        anchors.verticalCenter: parent.verticalCenter
        SymbolGlyph {
            anchors.centerIn: parent
            width: 14; height: 14
            name: "xmark"; pointSize: 10
            color: hover.hovered ? Qt.rgba(1, 0.2, 0.2, 0.9) : Qt.rgba(1, 1, 1, 0.6)
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }
        HoverHandler { id: hover }
        TapHandler {
            enabled: root.isEditing
            onTapped: { root.widgetModel.playHaptic(); root.widgetModel.finishCreating(false) }
        }
        Accessible.name: qsTr("Discard task")
        Accessible.role: Accessible.Button
    }
}
