import QtQuick
import Tarvik.TrayViews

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
    readonly property real targetWidth: TrayViews.dropTargetWidth(width, 1 + actions.length)

    width: areaSize.width
    height: areaSize.height
    z: 1
    enabled: false

    DropAreaLogic {
        id: logic
        tray: area.tray
        shown: area.visible
        targets: ["sheld"].concat(area.actions.map(a => a.id))
    }

    Row {
        id: row
        spacing: 8
        height: area.height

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
            model: area.actions
            DropAreaTargetView {
                id: pipelineTarget
                required property var modelData
                objectName: modelData.id + "Target"
                width: area.targetWidth
                height: area.height
                action: modelData
                hovered: area.hoveredDropTargetID === modelData.id
                DropAreaCoords { key: pipelineTarget.modelData.id; space: area.dropZone; report: area.report }
            }
        }
    }
}
