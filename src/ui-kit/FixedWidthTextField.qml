import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

// A one-line field that keeps white space out of `value`; long text scrolls inside it.
// White space is dropped only once no input method is composing.
TextField {
    id: field

    property string value
    property bool isSecure: false

    echoMode: isSecure ? TextInput.Password : TextInput.Normal
    wrapMode: TextInput.NoWrap
    text: value
    onTextEdited: {
        if (preeditText !== "")
            return
        const clean = ViewKit.withoutWhitespace(text)
        value = clean
        if (text !== clean)
            text = clean
    }
    onPreeditTextChanged: if (preeditText === "") textEdited()
}
