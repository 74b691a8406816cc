import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.NotchView

// The open notch's Nook page, made apart from the notch (see DeferredView): its widgets'
// types are compiled only when it is.
Item {
    // The notch's content scope: its controller `c`, environment `env`, and the spaces the
    // page measures in.
    required property QtObject content

    NookView {
        objectName: "nookPage"
        environment: content.env
        editSpace: content.editSpace
        coverCanFly: content.c !== null && content.c.coverCanFly
        coverFlight: content.c ? content.c.coverFlight : null
        flightSpace: content.flightSpace
        nookScrubbing: content.c !== null && content.c.nookScrubbing
        nookPrewarming: content.c !== null && content.c.nookPrewarming
        enabled: content.c !== null && content.c.nookTakesHits
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        height: 50 * (content.env && content.env.nookSettings
                      ? content.env.nookSettings.size.height.value : 2) - 8
        // The reveal: fades, sharpens and grows in over the last of the opening.
        opacity: content.c ? content.c.nookReveal : 1
        scale: content.c ? 0.96 + 0.04 * content.c.nookReveal : 1
        transformOrigin: Item.Top
        layer.enabled: content.c !== null && content.c.nookRevealBlur >= 0.5
        layer.effect: FastBlur {
            radius: content.c ? content.c.nookRevealBlur : 0
            transparentBorder: true
        }
    }
}
