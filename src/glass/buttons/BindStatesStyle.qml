import QtQuick
import QtQuick.Controls

// A button without a look of its own that hands its pressed and hovered states on, each
// only when it changes.
AbstractButton {
    id: control
    signal pressingWrite(bool value)
    signal hoveringWrite(bool value)

    hoverEnabled: true
    onDownChanged: control.pressingWrite(control.down)
    onHoveredChanged: control.hoveringWrite(control.hovered)
}
