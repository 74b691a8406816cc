import QtQuick
import QtQuick.Templates as T
import Tarvik.UiKit.Motion
import Tarvik.GlassButtons

// A button whose label shrinks to `minSize` while pressed, along the shared shrink spring.
T.AbstractButton {
    id: control
    // Sized by its content, as the controls' own buttons are.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    property real minSize: 0.9

    scale: ButtonStyles.shrinkScale(control.down, control.minSize)
    Behavior on scale {
        NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
    }
}
