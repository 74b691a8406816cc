import QtQuick
import QtQuick.Controls
import Tarvik.UiKit.Motion
import Tarvik.GlassButtons

// A button whose label shrinks to `minSize` while pressed, along the shared shrink spring.
AbstractButton {
    id: control
    property real minSize: 0.9

    scale: ButtonStyles.shrinkScale(control.down, control.minSize)
    Behavior on scale {
        NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
    }
}
