import QtQuick
import Tarvik.NotchView
import Tarvik.TrayViews as TrayViews

// The open notch's Tray page; `host` is the notch view's content.
PageSlideEffect {
    id: page
    required property Item host
    readonly property var c: host.c

    slide: c ? c.traySlide : undefined
    TrayViews.TrayView {
        objectName: "trayPage"
        enabled: page.c !== null && page.c.trayTakesHits
        anchors.horizontalCenter: parent.horizontalCenter
        // Glass: below the notch inside the bubble; classic: on the panel's floor
        // under the top bar, as the Nook sits.
        y: (page.c ? page.c.trayOffsetY : 0) + 40
        anchors.bottom: page.c && !page.c.glass ? parent.bottom : undefined
        anchors.bottomMargin: 8
        environment: page.host.env
        glassOutline: page.c && page.c.glass ? page.c.trayGlassOutline : undefined
        warpSource: page.c ? page.c.warpSource : null
        warp: Component {
            BubbleWarpContent {
                source: page.c ? page.c.warpSource : null
                space: page.host.dropZone
            }
        }
        offeredWidth: page.c && page.c.glass ? page.c.trayFrame.width : parent.width - 16
        // The page's own size, never past what the panel offers.
        width: Math.min(implicitWidth, parent.width - 16)
        height: page.c && page.c.glass ? Math.min(implicitHeight, page.c.trayFrame.height)
                                       : Math.min(implicitHeight - 8, parent.height - 48)
    }
}
