import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Glass
import Tarvik.Notch.Glass

// The decorations over the glass bubble, back to front: the stain's vignette, the glow, the
// spotlight and the fake notch, following one pose and the stain; all but the glow are cut
// to the bubble's inset outline, by one mask drawn once per pose.
Item {
    id: root

    property NotchSurface surface: null
    // That mask, for the wallpaper video beneath as well; drawn only while the light or
    // the video uses it.
    readonly property alias insetMask: insetMaskSource
    property bool videoUsesMask: false
    // The wallpaper video's frames, presented on this tick at half its rate while it moves.
    property var videoGate: null
    property bool videoMoving: false

    GlassOutlineMask {
        id: insetOutline
        anchors.fill: parent
        surface: root.surface
        visible: spotlight.visible || root.videoUsesMask
    }
    ShaderEffectSource {
        id: insetMaskSource
        sourceItem: insetOutline
        hideSource: true
        visible: false
    }

    GlassDecorationLayer {
        objectName: "glassVignette"
        anchors.fill: parent
        surface: root.surface
        kind: GlassDecorationLayer.Vignette
    }

    GlowFieldView {
        id: glow
        objectName: "glassGlow"
        anchors.fill: parent
        surface: root.surface
        glassAvailable: GlassEnvironment.privateGlassAvailable
        shown: root.visible && root.opacity > 0 && root.surface !== null && root.surface.glowActive
        visible: drawn
    }

    GlassSpotlight {
        id: spotlight
        objectName: "glassSpotlight"
        anchors.fill: parent
        surface: root.surface
        maskSource: insetMaskSource
        // With our GPU glass, as the glow: over the public glass its flicker redraws the
        // whole panel on the processor.
        visible: GlassEnvironment.privateGlassAvailable
    }

    GlassDecorationLayer {
        id: fakeNotch
        objectName: "glassFakeNotch"
        anchors.fill: parent
        surface: root.surface
        kind: GlassDecorationLayer.FakeNotch
        layer.enabled: blurRadius > 0
        layer.effect: FastBlur {
            radius: fakeNotch.blurRadius
        }
    }

    // The one tick of the panel's moving glass, at most 30 a second and paced by what its
    // frames cost: the flicker's values, the glow's cross-fade and, at most 15 times a second,
    // the video's newest frame, only while one of them moves.
    GlassTick {
        objectName: "glassTick"
        interval: 33
        window: root.Window.window
        running: spotlight.flickering || glow.moving || root.videoMoving
        property double videoShownAt: 0
        onTriggered: {
            spotlight.tick()
            glow.tick()
            const now = Date.now()
            if (root.videoMoving && root.videoGate && now - videoShownAt >= 60) {
                videoShownAt = now
                root.videoGate.present()
            }
        }
    }
}
