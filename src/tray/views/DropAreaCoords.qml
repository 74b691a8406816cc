import QtQuick

// Reports the frame of the item it fills, measured in `space`, under `key`: when it is
// laid out and on every frame drawn while it shows, so a move of any item above it counts.
// The receiver keeps a frame that did not move without telling anyone.
Item {
    id: root
    property string key
    property Item space
    property var report: function(key, frame) {}

    anchors.fill: parent

    function send() {
        if (space && visible && key !== "")
            report(key, mapToItem(space, 0, 0, width, height))
    }
    Component.onCompleted: send()
    onWidthChanged: send()
    onHeightChanged: send()
    onVisibleChanged: send()
    Connections {
        target: root.visible ? root.Window.window : null
        function onAfterAnimating() { root.send() }
    }
}
