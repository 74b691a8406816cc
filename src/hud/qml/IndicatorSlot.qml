import QtQuick
import Tarvik.Hud

// The indicator where the notch holds it: the current one, and after the state clears it,
// the last one, fading with `presence` while the notch springs back to its own size.
Item {
    id: root
    objectName: "indicatorSlot"

    property var indicator
    // The state's animation of its latest change.
    property var clearAnimation
    property real notchWidth: 0
    property bool disableColors: false
    // The notch shows something else (a page is open): nothing is drawn.
    property bool suppressed: false

    readonly property bool active: tracker.active && !suppressed
    readonly property real presence: tracker.presence
    readonly property bool closing: tracker.closing
    // What the indicator shows: the current one, then the last one while it fades.
    readonly property var shownIndicator: tracker.shown

    width: content.item ? content.item.width : 0
    height: content.item ? content.item.implicitHeight : 0

    IndicatorPresence {
        id: tracker
        animation: root.clearAnimation
        indicator: root.indicator
    }

    // Made from its file the first time one shows: a start shows none, and its views would
    // otherwise be compiled with the notch.
    Loader {
        id: content
        active: root.active
        opacity: Math.max(0, Math.min(1, tracker.presence))
        Component.onCompleted: setSource(Qt.resolvedUrl("IndicatorPart.qml"), {host: root})
    }
}
