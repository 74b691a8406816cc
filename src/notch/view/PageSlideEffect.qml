import QtQuick
import Qt5Compat.GraphicalEffects

// A page's slide while a swipe swaps the pages: offset, faded along a smoothstep and
// blurred as it goes. Untouched while no swipe swaps them.
Item {
    id: root

    default property alias content: holder.data
    // A PageSlide: x, opacity, blur.
    property var slide
    objectName: "pageSlide"
    readonly property real holderX: root.slide ? root.slide.x : 0
    readonly property real holderOpacity: holder.opacity
    readonly property real holderBlur: holder.blur

    Item {
        id: holder
        anchors.fill: parent
        readonly property real blur: root.slide ? root.slide.blur : 0
        opacity: root.slide ? root.slide.opacity : 1
        transform: Translate { x: root.holderX }
        layer.enabled: blur >= 0.5
        layer.effect: FastBlur {
            radius: holder.blur
            transparentBorder: true
        }
    }
}
