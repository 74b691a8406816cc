import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

// A one-line field that keeps white space out of `value`; long text scrolls inside it.
// White space is dropped only once no input method is composing. The text follows `value`
// whoever sets it: it is kept in step by hand, as stripping assigns the text and would
// break a binding.
TextField {
    id: field

    property string value
    property bool isSecure: false

    echoMode: isSecure ? TextInput.Password : TextInput.Normal
    wrapMode: TextInput.NoWrap
    Component.onCompleted: text = value
    onValueChanged: if (text !== value) text = value
    onTextEdited: {
        if (preeditText !== "")
            return
        const clean = ViewKit.withoutWhitespace(text)
        if (text !== clean) {
            // The cursor stays after the same character.
            const cursor = ViewKit.withoutWhitespace(text.slice(0, cursorPosition)).length
            text = clean
            cursorPosition = cursor
        }
        value = clean
    }
    onPreeditTextChanged: if (preeditText === "") textEdited()
}
