import QtQuick
import Tarvik.Hud

// A glowing sun above a comet that grows to the level, the percentage riding its head.
Item {
    id: root
    objectName: "brightnessIndicator"

    property var indicator
    readonly property color white: "#ececf0"
    readonly property alias model: vm

    implicitHeight: 16 + 25 + 23 + 20

    BrightnessIndicatorModel {
        id: vm
        indicator: root.indicator
        rowWidth: Math.max(0, root.width - 20 - 12)
    }

    HudGlyph {
        id: sun
        objectName: "sun"
        readonly property real glowMargin: Math.ceil(vm.sunGlowRadii.w)
        x: 10 - glowMargin
        y: 16 - glowMargin + (vm.sunAppeared ? 6 : 0)
        width: 25 + 2 * glowMargin
        height: 25 + 2 * glowMargin
        margin: glowMargin
        shape: HudGlyph.Sun
        raysLength: vm.raysLength
        lineWidth: 1.5
        color: Qt.rgba(0.925, 0.925, 0.941, vm.sunOpacity)
        layer.enabled: true
        layer.mipmap: true
        layer.effect: GlyphGlow {
            glowColor: vm.glow
            radii: vm.sunGlowRadii
            strengths: vm.sunGlowStrengths
            blur: vm.sunBlur
            brighten: vm.effect
        }
        transformOrigin: Item.Center
        scale: vm.sunScale
        rotation: vm.sunAppeared ? 0 : -25
        Behavior on scale { NumberAnimation { duration: vm.sunDuration(); easing: vm.sunEasing() } }
        Behavior on rotation { NumberAnimation { duration: vm.sunDuration(); easing: vm.sunEasing() } }
        Behavior on y { NumberAnimation { duration: vm.sunDuration(); easing: vm.sunEasing() } }
    }

    Item {
        id: wrapper
        x: 16
        y: 16 + 25
        width: vm.rowWidth
        height: 23

        Item {
            id: labelFrame
            width: vm.labelWidth
            height: label.height
            Behavior on width { NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() } }
            Text {
                id: label
                objectName: "brightnessLabel"
                anchors.right: parent.right
                text: vm.labelText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                layer.enabled: true
                layer.effect: ShaderEffect {
                    objectName: "brightnessLabelEffect"
                    readonly property size size: Qt.size(width, height)
                    property real blur: vm.labelBlur
                    property point center: vm.labelCenter
                    property color outer: vm.c3
                    property color middle: vm.c2
                    property color inner: vm.c1
                    fragmentShader: "qrc:/Tarvik/Hud/shaders/labelGradient.frag.qsb"
                }
            }
        }

        HudGlyph {
            id: comet
            objectName: "comet"
            readonly property real glowMargin: Math.ceil(vm.cometGlowRadii.w)
            x: -glowMargin
            y: labelFrame.height + 4 - glowMargin
            width: vm.cometWidth + 2 * glowMargin
            height: 4 + 2 * glowMargin
            margin: glowMargin
            shape: HudGlyph.Comet
            leadingScale: vm.tailScale
            trailingScale: vm.headScale
            color: Qt.rgba(1, 1, 1, vm.cometOpacity)
            stop0: vm.stop0
            stop1: vm.stop1
            layer.enabled: true
            layer.mipmap: true
            layer.effect: GlyphGlow {
                glowColor: vm.glow
                radii: vm.cometGlowRadii
                strengths: vm.cometGlowStrengths
                blur: vm.cometBlur
                brighten: vm.effect
            }
            Behavior on width { NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() } }
        }
    }
}
