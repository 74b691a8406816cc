import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Notch.Glass

// The decorations over the glass bubble, back to front: the stain's vignette, the spotlight
// and the fake notch, all cut to the bubble's inset outline and following one pose and the
// stain.
Item {
    id: root

    property NotchSurface surface: null

    GlassDecorationLayer {
        objectName: "glassVignette"
        anchors.fill: parent
        surface: root.surface
        kind: GlassDecorationLayer.Vignette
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
