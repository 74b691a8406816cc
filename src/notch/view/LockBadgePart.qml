import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.NotchView

// The open notch's lock badge, made when it first comes: a closed notch needs neither it
// nor its padlock animation.
LockedIndicatorView {
    id: part
    required property Item host
    objectName: "lockBadge"
    opacity: host.c ? host.c.badgeFade : 0
    scale: host.c ? host.c.badgeScale : 1
    transformOrigin: Item.TopLeft
    badge: host.c ? host.c.badge : null
    layer.enabled: host.c !== null && host.c.badgeBlur >= 0.5
    layer.effect: FastBlur {
        radius: part.host.c ? part.host.c.badgeBlur : 0
        transparentBorder: true
    }
}
