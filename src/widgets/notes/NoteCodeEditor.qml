import QtQuick
import Tarvik.Notes
import Tarvik.UiKit

// One note's code editor: plain text highlighted in the guessed language.
Item {
    id: root

    required property QtObject note
    property ExpandedNoteManager manager: null
    property QtObject scheduler: null
    property bool fadeScrollEdges: true
    property bool showScrollIndicator: false
    property bool transluscent: true
    property color textColor: "white"
    property color noteBG: "black"
    readonly property alias controller: controller
    readonly property alias textEdit: edit

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        color: root.transluscent ? "transparent" : root.noteBG
    }

    NoteCodeEditorController {
        id: controller
        note: root.note
        manager: root.manager
        focused: edit.activeFocus
        // Text from the note (a load, another editor's edit) replaces the view's.
        onTextChanged: if (edit.text !== text) edit.text = text
    }

    FadeOnEdges {
        objectName: "fade"
        anchors.fill: parent
        horizontal: false
        off: !root.fadeScrollEdges
        curve: Easing.InOutQuad
        startLength: 20
        endLength: 48

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: width
            contentHeight: edit.implicitHeight + 32
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            function ensureVisible(r) {
                if (contentY >= r.y)
                    contentY = r.y
                else if (contentY + height <= r.y + r.height)
                    contentY = r.y + r.height - height
            }

            TextEdit {
                id: edit
                width: flick.width
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.NoWrap
                leftPadding: 8
                rightPadding: 8
                topPadding: 10
                bottomPadding: 10
                color: root.textColor
                selectionColor: Qt.rgba(1, 1, 1, 0.25)
                font.family: "monospace"
                font.pixelSize: 13
                selectByMouse: true
                focus: true
                text: controller.text
                onTextChanged: controller.text = text
                onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)

                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        if (edit.selectionStart !== edit.selectionEnd)
                            edit.remove(edit.selectionStart, edit.selectionEnd)
                        edit.insert(edit.cursorPosition, "\n" + controller.leadingWhitespace(edit.cursorPosition))
                        event.accepted = true
                    } else if (event.key === Qt.Key_Tab && !(event.modifiers & Qt.ControlModifier)) {
                        if (edit.selectionStart !== edit.selectionEnd)
                            edit.remove(edit.selectionStart, edit.selectionEnd)
                        edit.insert(edit.cursorPosition, "\t")
                        event.accepted = true
                    }
                }
            }

            CodeHighlighter {
                textDocument: edit.textDocument
                language: controller.language
                scheduler: root.scheduler
            }
        }
    }

    Rectangle {
        objectName: "scroller"
        visible: root.showScrollIndicator && flick.contentHeight > flick.height
        anchors.right: parent.right
        anchors.rightMargin: 2
        width: 3
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.35)
        y: flick.visibleArea.yPosition * root.height
        height: flick.visibleArea.heightRatio * root.height
    }
}
