import QtQuick
import Tarvik.Glass

// Our GPU glass behind a view: the native branch of a glass backdrop. Every input goes to
// the view at once (no animation of its own), so reduced motion needs nothing here.
NativeGlassPillView {
    id: pill

    property var radiusProvider: null

    // The backdrop's corner radius: a negative or non-finite one draws square corners.
    property real baseRadius: 0
    readonly property real sanitizedBaseRadius: isFinite(baseRadius) && baseRadius > 0 ? baseRadius : 0
    // A radius provider decides the default slab's radius for the height.
    cornerRadius: typeof radiusProvider === "function" ? providedRadius(height) : sanitizedBaseRadius

    // The provider's answer within 0 and half the height; one that is not a finite number
    // counts as the backdrop's radius.
    function providedRadius(h) {
        if (!isFinite(h) || !(h > 0))
            return 0
        const answer = Number(radiusProvider(h))
        return Math.min(h / 2, Math.max(0, isFinite(answer) ? answer : sanitizedBaseRadius))
    }
}
