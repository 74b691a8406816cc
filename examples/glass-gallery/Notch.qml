import QtQuick
import Tarvik.Glass
import Tarvik.Notch.Glass

// The open notch's glass as the panel lays it out: the bubble's outline as one slab, its
// shadow reaching beyond it, over whatever lies beneath.
Item {
    id: root
    property NotchSurface surface: null
    width: 420
    height: 150

    NotchGlassBackdropState {
        id: rules
        surface: root.surface
        size: Qt.size(root.width, 120)
    }
    LiquidGlassBackdrop {
        x: rules.backdropRect.x
        y: rules.backdropRect.y
        width: rules.backdropRect.width
        height: rules.backdropRect.height
        aspect: rules.aspect
        cornerRadius: rules.cornerRadius
        slabsProvider: rules.slabs
        shadowScale: rules.shadowScale
        fallback: Component {
            PublicGlassShapeFill { cornerRadius: rules.cornerRadius }
        }
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 50; color: "white"; text: "No widgets configured"
    }
}
