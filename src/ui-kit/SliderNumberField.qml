import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

// A small number field bound to `value`: Return, leaving or a click outside commits,
// Escape reverts, the arrow keys step (×10 with Shift). Switching to another window keeps
// the edit for when the user comes back.
TextField {
    id: field

    property alias value: model.value
    property real lower: 0
    property real upper: 1
    property bool decimal: false
    property real step: 0

    NumberFieldModel {
        id: model
        field: field
        lower: field.lower
        upper: field.upper
        decimal: field.decimal
        step: field.step
        onEndEditingRequested: {
            field.focus = false
            // Without active focus (the window was left) nothing else ends the edit.
            if (model.editing)
                model.finishEditing()
        }
        onTextChanged: field.text = model.text
    }

    text: model.text
    horizontalAlignment: decimal ? TextInput.AlignLeft : TextInput.AlignHCenter
    font.pixelSize: decimal ? 11 : 13
    selectByMouse: true

    onActiveFocusChanged: {
        if (activeFocus)
            model.beginEditing()
        else if (!focus || Window.active)
            model.finishEditing()
    }
    onTextEdited: model.textEdited(text)
    onAccepted: focus = false
    Keys.onEscapePressed: model.cancel()
    Keys.onUpPressed: event => { model.nudge(1, event.modifiers & Qt.ShiftModifier); field.selectAll() }
    Keys.onDownPressed: event => { model.nudge(-1, event.modifiers & Qt.ShiftModifier); field.selectAll() }
}
