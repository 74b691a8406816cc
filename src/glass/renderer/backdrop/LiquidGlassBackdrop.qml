import QtQuick
import Tarvik.Glass

// The one view every glass surface places behind its content. It chooses, on every
// change, between the accessible pane, our native glass and the caller's fallback (or the
// material pane); a change of path replaces the shown branch.
Item {
    id: root

    property var aspect: null
    property real cornerRadius: 0
    property var radiusProvider: null
    // The slabs our native glass merges, for views that draw several boxes as one glass.
    property GlassSlabSource slabsProvider: null
    property Component fallback: null
    property Component accessibilityFallback: null
    property bool nativeEnabled: true
    property real shadowScale: 1
    property var sdfSmoothness: undefined
    // A slab owner's redraw handle (a GlassSlabPulse) that our native glass answers.
    property var pulse: null
    // How long the caller animates a change of the glass; reduce motion applies changes at once.
    property int changeDuration: 0

    property bool reduceTransparency: GlassEnvironment.reduceTransparency
    property bool increasedContrast: GlassEnvironment.increasedContrast
    property bool reduceMotion: GlassEnvironment.reduceMotion

    readonly property int path: GlassEnvironment.path(reduceTransparency, increasedContrast, nativeEnabled)
    readonly property Item content: loader.item

    // The radius the panes draw with, animated unless motion is reduced.
    property real shownCornerRadius: cornerRadius
    Behavior on shownCornerRadius {
        enabled: root.changeDuration > 0 && !root.reduceMotion
        NumberAnimation { duration: root.changeDuration; easing.type: Easing.InOutQuad }
    }

    Accessible.ignored: true

    Component {
        id: accessiblePane
        BuiltInGlassPane {
            accessible: true
            increasedContrast: root.increasedContrast
            cornerRadius: root.shownCornerRadius
            radiusProvider: root.radiusProvider
        }
    }
    Component {
        id: materialPane
        BuiltInGlassPane {
            cornerRadius: root.shownCornerRadius
            radiusProvider: root.radiusProvider
        }
    }
    Component {
        id: nativeGlass
        NativeGlassPill {
            params: root.aspect
            baseRadius: root.cornerRadius
            radiusProvider: root.radiusProvider
            slabsProvider: root.slabsProvider
            shadowScale: root.shadowScale
            sdfSmoothness: root.sdfSmoothness
            pulse: root.pulse
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.path === GlassEnvironment.accessibilityPath
                         ? (root.accessibilityFallback ? root.accessibilityFallback : accessiblePane)
                         : root.path === GlassEnvironment.nativePath
                           ? nativeGlass
                           : (root.fallback ? root.fallback : materialPane)
    }
}
