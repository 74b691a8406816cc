import QtQuick
import QtQuick.Controls
import Tarvik.UiKit.Motion
import Tarvik.GlassButtons

// With `glass` the press is shown by a glass button chrome inside the label (it reads
// `GlassButtonGroup.pressed`); without, the label shrinks to `minSize` while pressed.
AbstractButton {
    id: control
    property bool glass: true
    property real minSize: 0.925

    GlassButtonGroup.pressed: control.glass ? control.down : undefined
    scale: ButtonStyles.glassOrShrinkScale(control.glass, control.down, control.minSize)
    Behavior on scale {
        NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
    }
}
