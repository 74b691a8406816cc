import QtQuick
import Tarvik.Notes
import Tarvik.UiKit

// One note's rich-text editor, dressed for the notch.
Item {
    id: root

    required property QtObject note
    property ExpandedNoteManager manager: null
    property QtObject scheduler: null
    property bool fadeScrollEdges: true
    property bool showScrollIndicator: false
    property bool transluscent: true
    property color nonShockingWhite: "white"
    property color noteBG: "black"
    property size proposedSize: Qt.size(0, 0)
    readonly property alias editor: editor

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: root.transluscent ? "transparent" : root.noteBG
    }

    FadeOnEdges {
        objectName: "fade"
        anchors.fill: parent
        horizontal: false
        off: !root.fadeScrollEdges
        curve: Easing.InOutQuad
        startLength: 20
        endLength: 40

        CRichTextEditor {
            id: editor
            anchors.fill: parent
            context: root.manager ? root.manager.richTextContext : null
            scheduler: root.scheduler
            proposedSize: root.proposedSize
            textColor: root.nonShockingWhite
            insertionColor: root.nonShockingWhite
            showScrollIndicator: root.showScrollIndicator
        }
    }

    NoteRichEditorBinding {
        note: root.note
        coordinator: editor.coordinator
        manager: root.manager
    }
}
