import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Glass
import Tarvik.Notch.Glass

// The decorations over the glass bubble, back to front: the stain's vignette, the glow, the
// spotlight and the fake notch, following one pose and the stain; all but the glow are cut
// to the bubble's inset outline.
Item {
    id: root

    property NotchSurface surface: null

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

    // The one tick of the panel's moving glass, at most 30 a second: the flicker's values
    // and the glow's cross-fade, only while either moves.
    Timer {
        objectName: "glassTick"
        interval: 33
        repeat: true
        running: spotlight.flickering || glow.moving
        onTriggered: {
            spotlight.tick()
            glow.tick()
        }
    }
}
