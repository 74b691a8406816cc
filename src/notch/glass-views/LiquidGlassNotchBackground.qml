import QtQuick
import Tarvik.Glass
import Tarvik.Notch.Glass

// The glass surface of the notch: the glass over the bubble, with the public glass as its
// fallback, under a black bubble that hides it while the notch is closed and dissolves
// early in the opening.
Item {
    id: root

    property NotchSurface surface: null
    property bool forceDisableGlass: false
    // The glass shows what lies beneath it (our GPU glass does; the public glass's material
    // covers it).
    readonly property bool showsBeneath: glassLoader.item !== null && glassLoader.item.path === GlassEnvironment.nativePath
    // Such glass lights even the thin bead the notch rests on for what it holds closed: there
    // the black bubble stays over it, and the closed notch black.
    readonly property bool blackOnBead: showsBeneath && surface !== null && surface.restsOnBead

    NotchGlassBackdropState {
        id: rules
        surface: root.surface
        size: Qt.size(root.width, root.height)
        forceDisableGlass: root.forceDisableGlass
    }

    Loader {
        id: glassLoader
        objectName: "notchGlass"
        active: rules.glassShown
        x: rules.backdropRect.x
        y: rules.backdropRect.y
        width: rules.backdropRect.width
        height: rules.backdropRect.height
        opacity: rules.glassOpacity
        sourceComponent: LiquidGlassBackdrop {
            aspect: rules.aspect
            cornerRadius: rules.cornerRadius
            slabsProvider: rules.slabs
            shadowScale: rules.shadowScale
            fallback: Component {
                PublicGlassShapeFill {
                    shape: NotchBubbleBoxShape {
                        surface: root.surface
                        padding: rules.padding
                        content: rules.content
                    }
                }
            }
        }
    }

    // Our glass makes its pipelines while the closed notch stands still, so its first opening
    // draws at once. Beside the glass, under the same clip, as the glass draws.
    NativeGlassWarmUp {
        objectName: "notchGlassWarmUp"
        wanted: root.surface !== null && root.surface.glassLook && !root.forceDisableGlass
                && !root.surface.isHovering && (root.surface.pose === 0 || root.surface.restsOnBead)
                && GlassEnvironment.path(GlassEnvironment.reduceTransparency, GlassEnvironment.increasedContrast, true)
                   === GlassEnvironment.nativePath
    }

    NotchSurfaceShape {
        objectName: "notchBlackBubble"
        anchors.fill: parent
        surface: root.surface
        role: NotchSurfaceShape.Bubble
        opacity: root.blackOnBead ? 1 : rules.bubbleOpacity
        visible: opacity > 0
    }
}
