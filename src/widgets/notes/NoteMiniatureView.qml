import QtQuick
import Tarvik.Notes
import Tarvik.UiKit

// A read-only preview of a note on a tile: the beginning of its rich text, or of its code.
// Nothing here can change the note.
Item {
    id: root

    required property QtObject note
    property bool codeMode: false
    property bool transluscent: true
    property real fontSize: 10

    clip: true

    // Follows the note's text, cut to what a tile can show.
    readonly property string preview: {
        if (!note)
            return ""
        if (codeMode) {
            note.codeText
            return NoteSymbols.codePreview(note)
        }
        note.richText
        return NoteSymbols.richPreview(note)
    }

    Rectangle {
        visible: root.codeMode
        width: parent.width
        height: 100
        color: root.transluscent ? "transparent" : Assets.noteBG
        Text {
            objectName: "codePreview"
            x: 4; y: 5
            width: parent.width - 8
            height: parent.height - 5
            clip: true
            textFormat: Text.PlainText
            text: root.codeMode ? root.preview : ""
            font.family: "monospace"
            font.pixelSize: root.fontSize
            color: Assets.nonShockingWhite
        }
    }
    Text {
        objectName: "richPreview"
        visible: !root.codeMode
        x: 16; y: 10
        width: Math.max(0, parent.width - 32)
        wrapMode: Text.Wrap
        // Our own HTML from the store's rich text, with images removed.
        textFormat: Text.RichText
        text: root.codeMode ? "" : root.preview
        font.pixelSize: 14
        color: Assets.nonShockingWhite
    }
}
