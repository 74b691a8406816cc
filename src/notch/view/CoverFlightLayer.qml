import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Media
import Tarvik.NotchView

// The album cover flying between the closed notch's wing and the open Nook's player,
// placed from the layer's top centre, as the flight coordinates are measured.
Item {
    id: flightLayer
    property NotchViewController controller
    property BubbleWarpSource warpSource
    property Item warpSpace

    AlbumCoverView {
        id: hero
        objectName: "coverHero"
        visible: flightLayer.controller !== null && flightLayer.controller.heroVisible
        readonly property rect frame: flightLayer.controller ? flightLayer.controller.heroFrame : Qt.rect(0, 0, 0, 0)
        x: flightLayer.width / 2 + frame.x
        y: frame.y
        width: Math.max(0, frame.width)
        height: Math.max(0, frame.height)
        artworkId: MediaManager.artworkKey
        artwork: MediaManager.albumArt
        cornerRadius: flightLayer.controller ? flightLayer.controller.heroRadius : 7
        layer.enabled: visible && flightLayer.controller.heroBlur >= 0.5
        layer.effect: FastBlur {
            radius: flightLayer.controller ? flightLayer.controller.heroBlur : 0
        }
        transform: BubbleWarpContent {
            source: flightLayer.warpSource
            target: hero
            space: flightLayer.warpSpace
            overlay: true
        }
    }
}
