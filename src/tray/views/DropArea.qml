import QtQuick
import Tarvik.TrayViews
import Tarvik.UiKit

// While something is dragged over the notch: one row of drop targets, the tray's first,
// then one per offered pipeline, sharing the row's width. Each target reports its frame in
// the "drop-zone" space so the drop can tell which one the pointer is over. It takes no
// pointer input itself: the notch's drop view beneath it does.
Item {
    id: area

    // [{id, label, icon}] in display order.
    property var availableActions: []
    property var hoveredDropTargetID
    property var dropAreaSettings
    property var tray: null
    property Item dropZone
    // Called with (key, frame in the drop zone).
    property var report: function(key, frame) {}

    readonly property var actions: availableActions || []
    readonly property size areaSize: TrayViews.dropAreaSize(
        dropAreaSettings && dropAreaSettings.size ? dropAreaSettings.size.width.value : 0,
        dropAreaSettings && dropAreaSettings.size ? dropAreaSettings.size.height.value : 0)

    width: areaSize.width
    height: areaSize.height
    z: 1
    enabled: false

    DropAreaLogic {
        id: logic
        tray: area.tray
        shown: area.visible
        targets: ["sheld"].concat(area.slotIds)
    }

    // The pipelines on show, each once, in order; their targets share the row after the tray's.
    readonly property var slotIds: {
        const ids = []
        for (const a of actions) {
            if (a && a.id !== undefined && ids.indexOf(a.id) < 0)
                ids.push(a.id)
        }
        return ids
    }
    // The row as last laid out: a withdrawn pipeline's place is read from it before it changes.
    property var laidIds: []
    readonly property real targetWidth: TrayViews.dropTargetWidth(width, 1 + laidIds.length)
    function slotX(index) { return (1 + index) * (targetWidth + 8) }

    // A pipeline that comes or goes while the area shows grows or shrinks in and out of a
    // blur; one that goes keeps its last place meanwhile and takes no drop.
    ListModel { id: shownTargets }
    property var lastActions: ({})
    function syncTargets(animate) {
        const known = Object.assign({}, lastActions)
        for (const a of actions) {
            if (a && a.id !== undefined)
                known[a.id] = a
        }
        lastActions = known
        for (let i = shownTargets.count - 1; i >= 0; --i) {
            const entry = shownTargets.get(i)
            const stays = slotIds.indexOf(entry.key) >= 0
            if (!stays && !entry.leaving) {
                if (animate) {
                    shownTargets.setProperty(i, "restX", slotX(laidIds.indexOf(entry.key)))
                    shownTargets.setProperty(i, "restWidth", targetWidth)
                    shownTargets.setProperty(i, "leaving", true)
                } else
                    shownTargets.remove(i)
            } else if (stays && entry.leaving) {
                shownTargets.setProperty(i, "leaving", false)
            }
        }
        for (const id of slotIds) {
            let found = false
            for (let i = 0; i < shownTargets.count && !found; ++i)
                found = shownTargets.get(i).key === id
            if (!found)
                shownTargets.append({key: id, leaving: false, animated: animate, restX: 0, restWidth: 0})
        }
        laidIds = slotIds
    }
    function dropGone(key) {
        for (let i = 0; i < shownTargets.count; ++i) {
            if (shownTargets.get(i).key === key && shownTargets.get(i).leaving) {
                shownTargets.remove(i)
                return
            }
        }
    }
    // Those there from the start come with the area itself.
    property bool built: false
    onSlotIdsChanged: if (built) syncTargets(area.visible)
    Component.onCompleted: {
        built = true
        syncTargets(false)
    }

    DropAreaTrayTargetView {
        objectName: "sheldTarget"
        z: 1
        width: area.targetWidth
        height: area.height
        hovered: area.hoveredDropTargetID === "sheld"
        files: logic.files
        DropAreaCoords { key: "sheld"; space: area.dropZone; report: area.report }
    }

    Repeater {
        model: shownTargets
        Item {
            id: slot
            required property string key
            required property bool leaving
            required property bool animated
            required property real restX
            required property real restWidth

            objectName: key + "Slot"
            x: leaving ? restX : area.slotX(area.laidIds.indexOf(key))
            width: leaving ? restWidth : area.targetWidth
            height: area.height

            // Shown at once with the area, grown in when it comes later.
            property bool entered: !animated
            Component.onCompleted: entered = true

            ScaleAndBlurEffect {
                id: presence
                anchors.fill: parent
                isActive: slot.entered && !slot.leaving
                anchor: Qt.point(0.5, -0.25)
                blur: 30
                spring: "notchContentInSpring"
                removalSpring: "notchContentOutSpring"
                insertionDelay: 100
                onShownChanged: if (slot.leaving && shown <= 0) Qt.callLater(area.dropGone, slot.key)

                DropAreaTargetView {
                    objectName: slot.key + "Target"
                    anchors.fill: parent
                    action: area.lastActions[slot.key]
                    hovered: !slot.leaving && area.hoveredDropTargetID === slot.key
                }
            }
            DropAreaCoords {
                key: slot.key
                space: area.dropZone
                report: area.report
                visible: !slot.leaving
            }
        }
    }
}
