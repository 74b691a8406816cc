import QtQuick
import Tarvik.Media
import Tarvik.UiKit.Motion

// The user's own animated image or a built-in one, 40 x 40, centred on the right edge of
// the space it is given (moved by the offsets), animating while `isPlaying`.
Item {
    id: root

    property bool isPlaying: false
    // The media live-activity settings record.
    property var settings: ({})
    readonly property alias image: gif

    readonly property real horizontalOffset: Number(settings.gifHorizontalOffset) || 0
    readonly property real verticalOffset: Number(settings.gifVerticalOffset) || 0

    GIFImageView {
        id: gif
        objectName: "gifImage"
        width: 40
        height: 40
        x: root.width + root.horizontalOffset - width / 2
        y: root.height * 0.5 + root.verticalOffset - height / 2
        visible: frameCount > 0
        views: MediaViews
        isPlaying: root.isPlaying
        customGifURL: root.settings.customGifURL ? String(root.settings.customGifURL) : ""
        selectedGIF: root.settings.selectedGIF !== undefined ? root.settings.selectedGIF : "builtinFour"
        scalingQuality: root.settings.gifScalingQuality !== undefined ? root.settings.gifScalingQuality : "pixelPerfect"
        scale: layerScale(Number(root.settings.gifScale))

        Behavior on x {
            NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") }
        }
        Behavior on y {
            NumberAnimation { duration: Springs.duration("gifOffsetSpring"); easing: Springs.easing("gifOffsetSpring") }
        }
    }
}
