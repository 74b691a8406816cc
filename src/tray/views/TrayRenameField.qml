import QtQuick
import Tarvik.NotchInput
import Tarvik.TrayViews

// The name being typed over a tile: one paragraph of plain text, wrapping inside `width`,
// Return (also with Alt) to commit and Escape to cancel. The panel takes the keyboard only
// on request, so the field tries for up to 1.5 s to get it once its window is active.
Rectangle {
    id: root
    objectName: "trayRenameField"
    // Scroll gestures begun on the field stay with it, margins included.
    NotchScroll.role: NotchScroll.TextView

    property string text: ""
    property real fontSize: 12
    // Runs the focus attempts on the program's clock.
    property var page: null
    signal edited(string text)
    signal commit()
    signal cancel()

    readonly property alias editor: edit
    property int focusAttempts: 0
    property bool placedCaret: false

    color: Qt.rgba(0, 0, 0, 0.55)
    radius: 3

    Rectangle {
        // The ring just outside the box.
        anchors.fill: parent
        anchors.margins: -2
        radius: 5
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0.23, 0.61, 0.9, 0.8)
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        clip: true
        contentWidth: width
        contentHeight: edit.contentHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        TextEdit {
            id: edit
            objectName: "trayRenameEditor"
            width: flick.width
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
            horizontalAlignment: TextEdit.AlignHCenter
            color: Qt.rgba(1, 1, 1, 0.9)
            selectionColor: "#3a9be6"
            font.pixelSize: root.fontSize
            text: root.text
            persistentSelection: true
            selectByMouse: true
            leftPadding: 2
            rightPadding: 2

            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    // Return while the input method composes only ends the composition.
                    if (edit.inputMethodComposing) {
                        Qt.inputMethod.commit()
                        return
                    }
                    root.commit()
                } else if (event.key === Qt.Key_Escape) {
                    event.accepted = true
                    root.cancel()
                }
            }
            onTextChanged: {
                const joined = TrayViews.withoutLineBreaks(text)
                if (joined !== text) {
                    const caret = TrayViews.caretAfterLineBreaks(text, cursorPosition)
                    text = joined
                    cursorPosition = caret
                    return
                }
                root.edited(text)
            }
            onCursorRectangleChanged: {
                const r = cursorRectangle
                if (r.y < flick.contentY)
                    flick.contentY = r.y
                else if (r.y + r.height > flick.contentY + flick.height)
                    flick.contentY = r.y + r.height - flick.height
            }
            onActiveFocusChanged: {
                if (activeFocus && !root.placedCaret) {
                    root.placedCaret = true
                    cursorPosition = 0
                    deselect()
                    flick.contentY = 0
                }
            }
        }
    }

    function attemptFocus() {
        if (root.focusAttempts > 29 || edit.activeFocus)
            return
        root.focusAttempts += 1
        if (root.Window.window && root.Window.window.active) {
            edit.forceActiveFocus()
            return
        }
        if (root.page)
            root.page.after(0.05, root.attemptFocus)
    }
    Component.onCompleted: if (root.page) root.page.after(0.05, root.attemptFocus)
}
