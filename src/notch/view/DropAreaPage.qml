import QtQuick
import Tarvik.TrayViews as TrayViews

// The open notch's drop area while files are dragged over it; `host` is the notch view's
// content.
Item {
    id: page
    required property Item host
    readonly property var c: host.c

    TrayViews.DropArea {
        objectName: "dropArea"
        anchors.centerIn: parent
        dropZone: page.host.dropZone
        availableActions: page.host.viewModel ? page.host.viewModel.availableActions : []
        hoveredDropTargetID: page.host.viewModel ? page.host.viewModel.hoveredDropAction : undefined
        dropAreaSettings: page.host.env ? page.host.env.dropAreaSettings : undefined
        tray: page.host.env ? page.host.env.tray : null
        report: function(key, frame) {
            if (page.c)
                page.c.reportDropTarget(key, frame)
        }
        // The open notch grows to hold it while it shows.
        readonly property size asks: Qt.size(width, height)
        readonly property var sizeTaker: page.c
        function reportSize() {
            if (sizeTaker)
                sizeTaker.reportDropAreaSize(asks)
        }
        onAsksChanged: reportSize()
        onSizeTakerChanged: reportSize()
        Component.onCompleted: reportSize()
    }
}
