import QtQuick
import Tarvik.Notes

// A note in its own window: its code editor or its rich-text editor, at window size.
Item {
    id: root

    required property QtObject note
    property bool isCodeMode: false
    property ExpandedNoteManager manager: null
    property color noteBG: "black"
    property color textColor: "white"

    implicitWidth: 560
    implicitHeight: 440

    Rectangle {
        anchors.fill: parent
        color: root.noteBG
    }

    Loader {
        anchors.fill: parent
        anchors.margins: 12
        sourceComponent: root.isCodeMode ? codeEditor : richEditor
    }

    Component {
        id: codeEditor
        NoteCodeEditor {
            note: root.note
            manager: root.manager
            transluscent: false
            noteBG: root.noteBG
            textColor: root.textColor
            showScrollIndicator: true
        }
    }
    Component {
        id: richEditor
        NoteRichEditor {
            note: root.note
            manager: root.manager
            transluscent: false
            noteBG: root.noteBG
            nonShockingWhite: root.textColor
            showScrollIndicator: true
        }
    }
}
