import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tarvik.Glass
import Tarvik.UiKit.Motion
import Tarvik.GlassButtons

// A tile that darkens and shrinks to `minSize` while pressed and brightens while hovered;
// under reduce motion it only darkens.
AbstractButton {
    id: control
    property real minSize: 0.92
    readonly property bool reduceMotion: GlassEnvironment.reduceMotion
    property real brightness: ButtonStyles.tileBrightness(control.down, control.hovered)

    hoverEnabled: true
    scale: ButtonStyles.tileScale(control.down, control.minSize, control.reduceMotion)
    Behavior on scale {
        enabled: !control.reduceMotion
        NumberAnimation { duration: Springs.duration("tilePressSpring"); easing: Springs.easing("tilePressSpring") }
    }
    Behavior on brightness { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    layer.enabled: control.brightness !== 0
    layer.effect: BrightnessContrast { brightness: control.brightness }
}
