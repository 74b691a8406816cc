import QtQuick
import Tarvik.Notes

// A rich TextEdit laid out at its design size and scaled to its frame. Paste, middle
// click and drops go through the coordinator, which inserts plain text only.
Item {
    id: root

    property RichTextContext context: null
    property QtObject scheduler: null
    property size proposedSize: Qt.size(0, 0)
    property color textColor: "white"
    property color insertionColor: textColor
    property bool showScrollIndicator: false
    property real bottomOverscroll: 0
    readonly property alias coordinator: coordinator
    readonly property alias textEdit: edit
    signal scrollChanged(real offset)

    clip: true

    CRichTextHostView {
        id: host
        proposedSize: root.proposedSize
        frameSize: Qt.size(root.width, root.height)
    }

    Flickable {
        id: flick
        width: host.layoutSize.width
        height: host.layoutSize.height
        transform: Scale { xScale: host.scaleX; yScale: host.scaleY }
        contentWidth: width
        contentHeight: edit.implicitHeight + root.bottomOverscroll
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: root.scrollChanged(contentY)

        function ensureVisible(r) {
            if (contentY >= r.y)
                contentY = r.y
            else if (contentY + height <= r.y + r.height)
                contentY = r.y + r.height - height
        }

        TextEdit {
            id: edit
            width: flick.width
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            leftPadding: 16
            rightPadding: 16
            topPadding: 10
            bottomPadding: 10
            color: root.textColor
            selectionColor: Qt.rgba(1, 1, 1, 0.25)
            font.pixelSize: 14
            selectByMouse: true
            persistentSelection: true
            focus: true
            onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
            // The TextEdit fills its document from its own text property as it completes;
            // the coordinator loads the note only after that.
            property bool completed: false
            Component.onCompleted: completed = true

            Keys.onPressed: (event) => {
                const shiftInsert = event.key === Qt.Key_Insert && (event.modifiers & Qt.ShiftModifier)
                if (event.matches(StandardKey.Paste) || shiftInsert) {
                    edit.cursorPosition = coordinator.paste(false)
                    event.accepted = true
                } else if (root.context && event.matches(StandardKey.Bold)) {
                    root.context.setBold(!root.context.isBold)
                    event.accepted = true
                } else if (root.context && event.matches(StandardKey.Italic)) {
                    root.context.setItalic(!root.context.isItalic)
                    event.accepted = true
                } else if (root.context && event.matches(StandardKey.Underline)) {
                    root.context.setUnderlined(!root.context.isUnderlined)
                    event.accepted = true
                }
            }
        }

        // X11's primary selection pastes on a middle click, as plain text too.
        MouseArea {
            anchors.fill: edit
            acceptedButtons: Qt.MiddleButton
            onClicked: (mouse) => {
                edit.forceActiveFocus()
                edit.cursorPosition = edit.positionAt(mouse.x, mouse.y)
                edit.cursorPosition = coordinator.paste(true)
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

    DropArea {
        anchors.fill: parent
        onDropped: (drop) => {
            const p = edit.mapFromItem(root, drop.x, drop.y)
            edit.forceActiveFocus()
            edit.cursorPosition = edit.positionAt(p.x, p.y)
            edit.cursorPosition = coordinator.insertDropped(drop.hasText ? drop.text : "",
                                                            drop.hasHtml ? drop.html : "")
            drop.accept(Qt.CopyAction)
        }
    }

    CRichTextCoordinator {
        id: coordinator
        textDocument: edit.completed ? edit.textDocument : null
        selectionStart: edit.selectionStart
        selectionEnd: edit.selectionEnd
        focused: edit.activeFocus
        context: root.context
        scheduler: root.scheduler
        insertionColor: root.insertionColor
    }
}
