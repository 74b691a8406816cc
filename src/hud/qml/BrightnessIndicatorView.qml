import QtQuick
import Tarvik.Hud
import Tarvik.UiKit

// A glowing sun above a comet that grows to the level, the percentage riding its head.
Item {
    id: root
    objectName: "brightnessIndicator"

    property var indicator
    readonly property color white: Assets.nonShockingWhite
    readonly property alias model: vm

    implicitHeight: 16 + 25 + 23 + 20

    BrightnessIndicatorModel {
        id: vm
        indicator: root.indicator
        rowWidth: Math.max(0, root.width - 20 - 12)
        shownValue: root.shownValue
        shownOverflow: root.shownOverflow
    }

    // A new level and each overflowing press move everything drawn with the value spring;
    // so does the count's fall back to 0.
    property real shownValue: vm.value
    property real shownOverflow: vm.overflowAmount
    Behavior on shownValue { NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() } }
    Behavior on shownOverflow { NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() } }

    HudGlyph {
        id: sun
        objectName: "sun"
        readonly property real glowMargin: Math.ceil(vm.sunGlowRadii.w)
        // 0 before the entrance, 1 after it, overshooting on the way with the entrance spring:
        // small, tilted and high, then upright, full size and down into place.
        property real entrance: vm.sunAppeared ? 1 : 0
        Behavior on entrance { NumberAnimation { duration: vm.sunDuration(); easing: vm.sunEasing() } }
        x: 10 - glowMargin
        y: 16 - glowMargin + 6 * entrance
        width: 25 + 2 * glowMargin
        height: 25 + 2 * glowMargin
        margin: glowMargin
        shape: HudGlyph.Sun
        raysLength: vm.raysLength
        lineWidth: 1.5
        color: Qt.rgba(root.white.r, root.white.g, root.white.b, vm.sunOpacity)
        layer.enabled: true
        layer.mipmap: true
        layer.effect: GlyphGlow {
            glowColor: vm.glow
            radii: vm.sunGlowRadii
            strengths: vm.sunGlowStrengths
            blur: vm.sunBlur
            brighten: vm.effect
        }
        // Scaled about the unit point (0.25, 0.25) of its 25 x 25 frame, then turned about
        // the frame's centre.
        transform: [
            Scale {
                readonly property real factor: 0.75 + (vm.sunScale - 0.75) * sun.entrance
                origin.x: sun.glowMargin + 25 * 0.25
                origin.y: sun.glowMargin + 25 * 0.25
                xScale: factor
                yScale: factor
            },
            Rotation {
                origin.x: sun.width / 2
                origin.y: sun.height / 2
                angle: -25 * (1 - sun.entrance)
            }
        ]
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
                    property real brighten: vm.effect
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
        }
    }
}
