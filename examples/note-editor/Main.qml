import QtQuick
import QtQuick.Window
import Tarvik.Notes

Window {
    id: win
    required property QtObject note
    required property ExpandedNoteManager manager
    required property QtObject scheduler
    required property bool codeMode
    required property color nonShockingWhite
    required property color lightYellow
    required property color noteBG

    width: 560
    height: 380
    visible: true
    color: noteBG
    title: codeMode ? "Code note" : "Rich note"

    RichToolbarView {
        id: toolbar
        objectName: "toolbar"
        visible: !win.codeMode
        x: 10
        y: 8
        height: visible ? implicitHeight : 0
        context: win.manager.richTextContext
        kind: RichToolbarStyle.Kind.expanded
        transluscent: false
        lightYellow: win.lightYellow
        nonShockingWhite: win.nonShockingWhite
    }

    Text {
        visible: win.codeMode
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 8
        textFormat: Text.PlainText
        text: win.note.codeLanguage
        color: win.lightYellow
        font.pixelSize: 12
    }

    Loader {
        anchors.fill: parent
        anchors.topMargin: win.codeMode ? 28 : toolbar.height + 12
        focus: true
        sourceComponent: win.codeMode ? codeEditor : richEditor
    }

    Component {
        id: richEditor
        NoteRichEditor {
            note: win.note
            manager: win.manager
            scheduler: win.scheduler
            transluscent: false
            fadeScrollEdges: true
            showScrollIndicator: true
            nonShockingWhite: win.nonShockingWhite
            noteBG: win.noteBG
        }
    }
    Component {
        id: codeEditor
        NoteCodeEditor {
            note: win.note
            manager: win.manager
            scheduler: win.scheduler
            transluscent: false
            showScrollIndicator: true
            textColor: win.nonShockingWhite
            noteBG: win.noteBG
        }
    }
}
