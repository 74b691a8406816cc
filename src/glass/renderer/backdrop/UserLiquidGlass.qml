import QtQuick
import Tarvik.Glass

// The user's stored glass of one surface behind a view: place it under the content and
// fill it. `environment` is the panel environment whose glass records it follows.
LiquidGlassBackdrop {
    id: root

    property string surface: "pane"
    property real elementHeight: height
    property var environment: null

    // Reads only the chosen surface's record, so another surface's change passes it by.
    readonly property var record: {
        if (!environment)
            return undefined
        switch (surface) {
        case "secondary": return environment.secondaryGlassSettings
        case "floatables": return environment.floatablesGlassSettings
        case "selectors": return environment.selectorsGlassSettings
        case "track": return environment.trackGlassSettings
        default: return environment.liquidGlassSettings
        }
    }
    readonly property var params: GlassEnvironment.userGlassParams(surface, record, elementHeight)

    aspect: params
    nativeEnabled: true
    shadowScale: 1
}
