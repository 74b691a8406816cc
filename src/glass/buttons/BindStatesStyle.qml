import QtQuick
import QtQuick.Templates as T

// A button without a look of its own that hands its pressed and hovered states on, each
// only when it changes.
T.AbstractButton {
    id: control
    // Sized by its content, as the controls' own buttons are.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    signal pressingWrite(bool value)
    signal hoveringWrite(bool value)

    hoverEnabled: true
    onDownChanged: control.pressingWrite(control.down)
    onHoveredChanged: control.hoveringWrite(control.hovered)
}
