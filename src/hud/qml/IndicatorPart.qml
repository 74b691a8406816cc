import QtQuick
import Tarvik.Hud

// The slot's indicator, bound to the slot that makes it.
IndicatorView {
    required property Item host
    indicator: host.shownIndicator
    notchWidth: host.notchWidth
    disableColors: host.disableColors
}
