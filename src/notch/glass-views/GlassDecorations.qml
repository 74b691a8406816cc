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
        shown: drawn && root.visible && root.opacity > 0
        visible: drawn
        layer.enabled: drawn && blurRadius > 0
        layer.effect: FastBlur {
            radius: glow.blurRadius
        }
    }

    // The glow's cross-fade, only while it moves.
    Timer {
        interval: 33
        repeat: true
        running: glow.moving
        onTriggered: glow.tick()
    }

    GlassSpotlight {
        objectName: "glassSpotlight"
        anchors.fill: parent
        surface: root.surface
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
}
