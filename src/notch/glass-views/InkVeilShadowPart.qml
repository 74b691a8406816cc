import QtQuick
import Qt5Compat.GraphicalEffects

// The introduction's ink veil's shadow, deepening with its ink.
DropShadow {
    required property Item host
    source: host.inkVeilOutline
    transparentBorder: true
    color: Qt.rgba(0, 0, 0, host.surface ? host.surface.veilShadowOpacity : 0)
    radius: 20
    samples: 41
    verticalOffset: 8
}
