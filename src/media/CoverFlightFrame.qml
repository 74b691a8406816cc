import QtQuick

// Where `target` is laid out in a panel's flight space: x from the space's horizontal
// centre, y from its top. Follows every move of the target or of an item between it and the
// space. Scales and transforms are left out: they pose the cover for a moment (a press, a
// peek's growth, the Nook growing open), and a flight aims where the cover comes to rest.
QtObject {
    id: probe

    property Item target: null
    property Item space: null
    // A pose of the target's own; read so that a frame is told again once it changes.
    property real pose: 0
    // Undefined while there is no target or space, or the target is hidden.
    readonly property var frame: {
        const t = probe.target
        const s = probe.space
        if (!t || !s || !t.visible)
            return undefined
        let x = t.x
        let y = t.y
        let p = t.parent
        for (; p && p !== s; p = p.parent) {
            x += p.x
            y += p.y
        }
        const known = s.width + probe.pose + t.width + t.height
        if (p !== s) {
            // Not inside the space: where it is drawn now.
            const r = t.mapToItem(s, 0, 0, t.width, t.height)
            return Number.isFinite(known + r.x + r.y) ? Qt.rect(r.x - s.width / 2, r.y, r.width, r.height) : undefined
        }
        return Number.isFinite(known + x + y) ? Qt.rect(x - s.width / 2, y, t.width, t.height) : undefined
    }
}
