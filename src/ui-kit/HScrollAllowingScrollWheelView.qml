import QtQuick
import Tarvik.UiKit

// A horizontal strip that a mostly vertical wheel scrolls sideways.
Flickable {
    id: view

    default property alias content: strip.data

    flickableDirection: Flickable.HorizontalFlick
    contentWidth: strip.childrenRect.width
    contentHeight: height
    clip: true

    Item {
        id: strip
        height: view.height
    }

    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            const x = ViewKit.wheelScrollX(view.contentX, view.width, view.contentWidth,
                                           event.pixelDelta.x !== 0 ? event.pixelDelta.x : event.angleDelta.x / 8,
                                           event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 8)
            if (x === null || x === undefined) {
                event.accepted = false
                return
            }
            view.contentX = x
        }
    }
}
