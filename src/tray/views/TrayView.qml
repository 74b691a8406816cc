import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.TrayViews

// The tray page of the open notch: the tray's files in a sideways row, or the empty
// state, clipped to the page's outline and drawn over its dashed outline. In the classic
// look the page is the tray's columns of 50 by 100; in the glass look it is the bubble's
// width across and reaches down to the outline's foot.
Item {
    id: root
    objectName: "trayView"

    property bool hovered: false
    property bool full: true
    // {bubbleSize, origin, inset, notchSize} in the glass look; undefined in the classic.
    property var glassOutline
    property var environment: null
    property var warpSource: null
    property Component warp: null
    // The width the notch offers the page in the glass look.
    property real offeredWidth: 0

    readonly property var tray: environment ? environment.tray : null
    readonly property bool transluscent: environment ? environment.generalSettings.transluscent === true : false
    readonly property real columns: environment
                                    ? Math.max(environment.traySettings.size.width.value, environment.nookWidgetsWidth)
                                    : 0
    readonly property size pageSize: TrayViews.pageSize(columns, glassOutline, offeredWidth)
    readonly property bool hasFiles: tray !== null && tray.hasFiles

    implicitWidth: pageSize.width
    implicitHeight: pageSize.height
    onXChanged: controller.pageMoved()
    onYChanged: controller.pageMoved()
    onWidthChanged: controller.pageMoved()

    TrayPage {
        id: controller
        objectName: "trayPageController"
        tray: root.tray
        window: root.Window.window
        shown: root.visible && root.width > 0
        transluscent: root.transluscent
    }

    TrayOutlineItem {
        id: outline
        objectName: "trayOutline"
        // Drawn unclipped: the glass outline follows the bubble, not the page's frame, and
        // may reach past the page's sides and bend further with the pull.
        readonly property real slack: 24
        readonly property var o: root.glassOutline
        readonly property real spillLeft: (o ? Math.max(0, o.origin.x) : 0) + slack
        readonly property real spillTop: (o ? Math.max(0, o.origin.y) : 0) + slack
        x: -spillLeft
        y: -spillTop
        width: spillLeft + Math.max(root.width, o ? o.bubbleSize.width - o.origin.x : 0) + slack
        height: spillTop + Math.max(root.height, o ? o.bubbleSize.height - o.origin.y : 0) + slack
        page: Qt.rect(spillLeft, spillTop, root.width, root.height)
        glassOutline: root.glassOutline
        pull: root.warpSource ? root.warpSource.pull : Qt.point(0, 0)
        dashed: true
        color: root.hovered ? Qt.rgba(0.04, 0.52, 1, 0.5) : Qt.rgba(0.95, 0.95, 0.97, 0.1)
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
    }

    TrayOutlineItem {
        id: mask
        anchors.fill: parent
        visible: false
        layer.enabled: true
        glassOutline: root.glassOutline
        pull: root.warpSource ? root.warpSource.pull : Qt.point(0, 0)
        dashed: false
        color: "white"
    }

    Item {
        id: clipped
        anchors.fill: parent
        layer.enabled: true
        layer.effect: OpacityMask { maskSource: mask }

        Loader {
            anchors.fill: parent
            active: root.hasFiles
            opacity: root.hasFiles ? 1 : 0
            sourceComponent: TrayFilesScrollView {
                tray: root.tray
                page: controller
                transluscent: root.transluscent
                warp: root.warp
            }
        }
        TrayEmptyView {
            objectName: "trayEmptyView"
            anchors.fill: parent
            visible: !root.hasFiles
            hovered: root.hovered
            centered: true
        }
    }

    Text {
        objectName: "trayErrorText"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 2
        width: parent.width - 24
        visible: root.tray !== null && root.tray.errorText !== ""
        text: root.tray ? root.tray.errorText : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 10
        color: "#ff9f0a"
    }
}
