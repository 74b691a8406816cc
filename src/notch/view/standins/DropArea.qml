import QtQuick

// Stand-in until the drop area lands: the tray target "sheld" and one target per drop
// pipeline, each reporting its frame in the "drop-zone" space.
Row {
    id: area
    property var availableActions: []
    property var hoveredDropTargetID
    property Item dropZone
    // Called with (key, frame in the drop zone).
    property var report: function(key, frame) {}
    spacing: 8

    Repeater {
        model: ["sheld"].concat(area.availableActions || [])
        Rectangle {
            id: target
            width: 120
            height: 80
            radius: 14
            color: area.hoveredDropTargetID === String(modelData) ? "#3a3a40" : "#26262a"
            function reportFrame() {
                if (area.dropZone && area.visible)
                    area.report(String(modelData), target.mapToItem(area.dropZone, 0, 0, width, height))
            }
            onXChanged: reportFrame()
            onWidthChanged: reportFrame()
            Component.onCompleted: reportFrame()
            Connections {
                target: area
                function onVisibleChanged() { target.reportFrame() }
            }
        }
    }
}
