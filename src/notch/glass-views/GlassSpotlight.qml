import QtQuick
import Tarvik.Notch.Glass

// The light rising from the bottom of the glass, strongest open, dimmed by its flicker veil
// and kept inside the bubble's inset outline. Its canvas covers the frame grown by 10 points
// at either side and half a point below, bent with the glass under the pull.
Item {
    id: root

    property NotchSurface surface: null
    // The bubble's inset mask over this item's area (GlassDecorations' insetMask).
    property var maskSource: null
    readonly property alias flickering: light.flickering

    GlassSpotlightState {
        id: light
        surface: root.surface
        size: Qt.size(root.width, root.height)
        shown: root.visible && root.opacity > 0 && root.width > 0 && root.height > 0
               && root.surface !== null && root.surface.glowActive
    }

    ShaderEffect {
        objectName: "glassSpotlightShader"
        anchors.fill: parent
        visible: root.maskSource !== null
        property var maskSource: root.maskSource
        property size canvas: light.canvas
        property size itemSize: Qt.size(width, height)
        property rect area: Qt.rect(-10, 0, width + 20, height + 0.5)
        property real strength: light.strength
        property real glow: light.glow
        property real spotSize: light.spotSize
        property real fade: light.fade
        property real haze: light.haze
        property real veil: light.veil
        property matrix4x4 unwarp: light.unwarp
        fragmentShader: "qrc:/Tarvik/Notch/Glass/shaders/glassSpotlight.frag.qsb"
    }

    // Moves the veil to its value now; the decorations' one tick calls it.
    function tick() { light.tick() }
}
