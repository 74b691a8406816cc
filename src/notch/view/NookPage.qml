import QtQuick
import Qt5Compat.GraphicalEffects

// The open notch's Nook page; `host` is the notch view's content.
PageSlideEffect {
    id: page
    required property Item host
    readonly property var c: host.c

    slide: c ? c.nookSlide : undefined
    NookView {
        objectName: "nookPage"
        environment: page.host.env
        editSpace: page.host.editSpace
        coverCanFly: page.c !== null && page.c.coverCanFly
        coverFlight: page.c ? page.c.coverFlight : null
        flightSpace: page.host.flightSpace
        nookScrubbing: page.c !== null && page.c.nookScrubbing
        nookPrewarming: page.c !== null && page.c.nookPrewarming
        enabled: page.c !== null && page.c.nookTakesHits
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        height: 50 * (page.host.env && page.host.env.nookSettings
                      ? page.host.env.nookSettings.size.height.value : 2) - 8
        // The reveal: fades, sharpens and grows in over the last of the opening.
        opacity: page.c ? page.c.nookReveal : 1
        scale: page.c ? 0.96 + 0.04 * page.c.nookReveal : 1
        transformOrigin: Item.Top
        layer.enabled: page.c !== null && page.c.nookRevealBlur >= 0.5
        layer.effect: FastBlur {
            radius: page.c ? page.c.nookRevealBlur : 0
            transparentBorder: true
        }
    }
}
