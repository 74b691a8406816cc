import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.GlassButtons
import Tarvik.Media
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The playback indicator beside the closed notch: the chosen animation tinted by the
// cover. A click toggles playback; hovering softens it and shows play or pause on top.
Item {
    id: root

    // The playing state to show; undefined follows the shared model (the settings preview
    // fixes it to true).
    property var altIsPlaying: undefined
    // The media live-activity settings record.
    property var settings: ({})

    readonly property bool playing: altIsPlaying !== undefined ? !!altIsPlaying : MediaManager.isPlaying
    // Changes jump rather than spring.
    property bool reduceMotion: false

    readonly property bool hovering: button.hovered
    // How far the pointer's look has come in: 0 away, 1 over the view.
    property real hover: hovering ? 1 : 0
    Behavior on hover {
        enabled: !root.reduceMotion
        NumberAnimation { duration: Springs.duration("activityHoverSpring"); easing: Springs.easing("activityHoverSpring") }
    }
    property color tint: MediaViews.tint(MediaManager.albumArtAverageColor, settings.isAutomaticallyColored !== false)
    // A new track's colour comes in without overshoot, on the same spring as a change of
    // effect.
    Behavior on tint {
        enabled: !root.reduceMotion
        ColorAnimation { duration: Springs.duration("effectSwitchSpring"); easing: Springs.easing("effectSwitchSpring") }
    }

    // The whole frame takes the pointer and clicks, clear parts of the animation too.
    ShrinkOnClick {
        id: button
        objectName: "audioAnimationButton"
        anchors.fill: parent
        anchors.leftMargin: 1
        minSize: 0.85
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        onClicked: MediaManager.playPause()

        contentItem: Item {
            id: face

            // The effect chosen in the settings; anything unknown shows the bars.
            readonly property string effect: MediaViews.effectOf(root.settings.effect)
            // Which slot shows the chosen effect: a new choice enters in the other one while the
            // old leaves, both growing or shrinking out of a blur.
            property bool firstInFront: true
            onEffectChanged: {
                (firstInFront ? second : first).effect = effect
                firstInFront = !firstInFront
            }

            AnimationSlot {
                id: first
                host: root
                isActive: face.firstInFront
                Component.onCompleted: effect = face.effect
            }
            AnimationSlot {
                id: second
                host: root
                isActive: !face.firstInFront
            }

            // Play or pause, over the animation while hovered; it grows in out of a blur.
            Item {
                anchors.centerIn: parent
                width: 12
                height: 12
                z: 1
                ScaleAndBlurEffect {
                    objectName: "playbackSymbol"
                    anchors.fill: parent
                    blur: 24
                    progress: root.hover
                    opacity: 0.9
                    SymbolReplace {
                        objectName: "playbackSymbolFace"
                        anchors.fill: parent
                        symbol: root.playing ? "pause.fill" : "play.fill"
                        sourceSize: Qt.size(24, 24)
                        face: Image {
                            property string symbol
                            fillMode: Image.PreserveAspectFit
                            sourceSize: Qt.size(24, 24)
                            source: symbol !== "" ? "qrc:/tarvik/symbols/" + symbol + ".png" : ""
                        }
                    }
                }
            }
        }
    }

    function animationOf(effect) {
        return effect === "waves" ? wavesEffect
            : effect === "vibratingCircle" ? circleEffect
            : effect === "gif" ? gifEffect
            : barsEffect
    }

    // One effect coming or going; its animation is dropped once it has gone, which stops it.
    component AnimationSlot: ScaleAndBlurEffect {
        id: slot
        property string effect: ""
        property Item host
        anchors.fill: parent
        blur: 24
        spring: "effectSwitchSpring"
        // Only the bars and the waves soften, drawn through a layer only while they do.
        readonly property bool blurs: effect === "audioSpectrograph" || effect === "waves"

        Loader {
            objectName: slot.isActive ? "audioAnimationEffect" : "audioAnimationLeaving"
            anchors.fill: parent
            anchors.margins: slot.effect === "vibratingCircle" ? 2 : 0
            active: slot.effect !== "" && (slot.isActive || slot.shown > 0)
            sourceComponent: slot.host.animationOf(slot.effect)
            layer.enabled: slot.blurs && slot.host.hover > 0
            // 1.25 pt of softening; this blur's radius reaches about twice as far.
            layer.effect: FastBlur { radius: 2.5 * slot.host.hover; transparentBorder: true }
        }
    }

    Component {
        id: barsEffect
        AudioSpectrographView {
            objectName: "audioSpectrograph"
            isPlaying: root.playing
            volume: MediaViews.volume
            color: root.tint
        }
    }
    Component {
        id: wavesEffect
        FadeOnEdges {
            objectName: "waves"
            curve: Easing.InQuad
            startLength: 8
            endLength: 12
            WaveView {
                anchors.fill: parent
                objectName: "waveView"
                isPlaying: root.playing
                volume: MediaViews.volume
                color: root.tint
            }
        }
    }
    Component {
        id: circleEffect
        VibratingCircleView {
            objectName: "vibratingCircle"
            isPlaying: root.playing
            color: root.tint
        }
    }
    Component {
        id: gifEffect
        GIFView {
            objectName: "gif"
            isPlaying: root.playing
            settings: root.settings
        }
    }
}
