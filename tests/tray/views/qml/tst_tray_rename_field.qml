import QtQuick
import QtTest
import Tarvik.TrayViews

// The rename field over a tile: one line of plain text, Return (with or without Alt)
// commits, Escape cancels, and it takes the keyboard on its own once it is shown.
TestCase {
    id: testCase
    name: "TrayRenameField"
    when: windowShown
    width: 200
    height: 100

    Component {
        id: fieldComponent
        TrayRenameField {
            width: 72
            height: 40
            // Runs each delayed attempt at once.
            page: QtObject {
                function after(seconds, fn) { fn() }
            }
        }
    }

    function makeField(text) {
        const field = createTemporaryObject(fieldComponent, testCase, { text: text })
        verify(field)
        tryVerify(() => field.editor.activeFocus)
        return field
    }

    function test_lineBreaksAreDroppedAndTheCaretStaysInTheText() {
        const field = makeField("report.txt")
        const edits = createTemporaryObject(signalSpyComponent, testCase, { target: field, signalName: "edited" })
        field.editor.cursorPosition = 6
        field.editor.insert(6, "\n2\u2029")
        compare(field.editor.text, "report2.txt")
        verify(field.editor.cursorPosition <= field.editor.text.length)
        compare(edits.signalArguments[edits.count - 1][0], "report2.txt")
        // A pasted block of lines becomes one name, the caret kept inside it.
        field.editor.text = "ab"
        field.editor.cursorPosition = 2
        field.editor.insert(2, "\r\nc\nd")
        compare(field.editor.text, "abcd")
        compare(field.editor.cursorPosition, 4)
    }

    function test_keys_data() {
        return [
            { tag: "Return commits", key: Qt.Key_Return, modifiers: Qt.NoModifier, signal: "commit" },
            { tag: "Enter commits", key: Qt.Key_Enter, modifiers: Qt.NoModifier, signal: "commit" },
            { tag: "Alt+Return commits", key: Qt.Key_Return, modifiers: Qt.AltModifier, signal: "commit" },
            { tag: "Escape cancels", key: Qt.Key_Escape, modifiers: Qt.NoModifier, signal: "cancel" },
        ]
    }

    function test_keys(data) {
        const field = makeField("name.txt")
        const commits = createTemporaryObject(signalSpyComponent, testCase, { target: field, signalName: "commit" })
        const cancels = createTemporaryObject(signalSpyComponent, testCase, { target: field, signalName: "cancel" })
        keyClick(data.key, data.modifiers)
        compare(commits.count, data.signal === "commit" ? 1 : 0)
        compare(cancels.count, data.signal === "cancel" ? 1 : 0)
        // No line break reaches the name.
        compare(field.editor.text, "name.txt")
    }

    // The first focus puts the caret at the start with nothing selected.
    function test_focusPlacesTheCaretAtTheStart() {
        const field = makeField("long name.txt")
        compare(field.editor.cursorPosition, 0)
        compare(field.editor.selectedText, "")
        verify(field.focusAttempts >= 1 && field.focusAttempts <= 30)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
