import QtQuick

// Where `target` is drawn in a panel's flight space: x from the space's horizontal centre,
// y from its top. Follows every move of the target or of an item between it and the space.
QtObject {
    id: probe

    property Item target: null
    property Item space: null
    // A pose drawn by a transform of the target's own (read only to follow it).
    property real pose: 0
    // Undefined while there is no target or space.
    readonly property var frame: {
        const t = probe.target
        const s = probe.space
        if (!t || !s || !t.visible)
            return undefined
        // Read to follow each item in the chain: a move anywhere moves the frame.
        let chain = t.x + t.y + t.width + t.height + t.scale + s.width + probe.pose
        for (let p = t.parent; p && p !== s; p = p.parent)
            chain += p.x + p.y + p.width + p.height + p.scale
        const r = t.mapToItem(s, 0, 0, t.width, t.height)
        return Number.isFinite(chain) ? Qt.rect(r.x - s.width / 2, r.y, r.width, r.height) : undefined
    }
}
