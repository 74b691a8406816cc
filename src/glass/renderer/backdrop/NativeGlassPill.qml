import QtQuick
import Tarvik.Glass

// Our GPU glass behind a view: the native branch of a glass backdrop. Every input goes to
// the view at once (no animation of its own), so reduced motion needs nothing here.
NativeGlassPillView {
    id: pill

    property var radiusProvider: null

    // A radius provider decides the default slab's radius for the height.
    property real baseRadius: -1
    cornerRadius: typeof radiusProvider === "function"
                  ? Math.min(height / 2, Math.max(0, Number(radiusProvider(height)) || 0))
                  : baseRadius
}
