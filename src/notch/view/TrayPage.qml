import QtQuick
import Tarvik.NotchView
import Tarvik.TrayViews as TrayViews

// The open notch's Tray page, made apart from the notch (see DeferredView).
Item {
    // The notch's content scope: its controller `c`, environment `env` and bubble.
    required property QtObject content

    TrayViews.TrayView {
        objectName: "trayPage"
        enabled: content.c !== null && content.c.trayTakesHits
        anchors.horizontalCenter: parent.horizontalCenter
        // Glass: below the notch inside the bubble; classic: on the panel's floor
        // under the top bar, as the Nook sits.
        y: (content.c ? content.c.trayOffsetY : 0) + 40
        anchors.bottom: content.c && !content.c.glass ? parent.bottom : undefined
        anchors.bottomMargin: 8
        environment: content.env
        glassOutline: content.c && content.c.glass ? content.c.trayGlassOutline : undefined
        warpSource: content.c ? content.c.warpSource : null
        warp: Component {
            BubbleWarpContent {
                source: content.c ? content.c.warpSource : null
                space: content.bubble
            }
        }
        offeredWidth: content.c && content.c.glass ? content.c.trayFrame.width
                                                  : parent.width - 16
        // The page's own size, never past what the panel offers.
        width: Math.min(implicitWidth, parent.width - 16)
        height: content.c && content.c.glass ? Math.min(implicitHeight, content.c.trayFrame.height)
                                              : Math.min(implicitHeight - 8, parent.height - 48)
    }
}
