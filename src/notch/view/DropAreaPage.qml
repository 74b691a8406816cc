import QtQuick
import Tarvik.TrayViews as TrayViews

// The open notch's drop area while files are dragged over it, made apart from the notch
// (see DeferredView).
Item {
    // The notch's content scope: its controller `c`, environment `env`, pointer model and bubble.
    required property QtObject content

    TrayViews.DropArea {
        objectName: "dropArea"
        anchors.centerIn: parent
        dropZone: content.bubble
        availableActions: content.viewModel ? content.viewModel.availableActions : []
        hoveredDropTargetID: content.viewModel ? content.viewModel.hoveredDropAction : undefined
        dropAreaSettings: content.env ? content.env.dropAreaSettings : undefined
        tray: content.env ? content.env.tray : null
        report: function(key, frame) {
            if (content.c)
                content.c.reportDropTarget(key, frame)
        }
        // The open notch grows to hold it while it shows.
        readonly property size asks: Qt.size(width, height)
        readonly property var sizeTaker: content.c
        function reportSize() {
            if (sizeTaker)
                sizeTaker.reportDropAreaSize(asks)
        }
        onAsksChanged: reportSize()
        onSizeTakerChanged: reportSize()
        Component.onCompleted: reportSize()
    }
}
