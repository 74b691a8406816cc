import QtQuick
import Tarvik.Hud

// The notch's own volume or brightness indicator. A change of kind replaces the content,
// which then starts from fresh state; within a kind a new indicator only feeds the content.
Item {
    id: root
    objectName: "indicatorView"

    // The indicator gadget (id, kind, value).
    required property var indicator
    readonly property bool volume: HudRules.isVolume(indicator)
    property real notchWidth: 0
    property bool disableColors: false

    width: HudRules.indicatorWidth(notchWidth)
    implicitHeight: content.item ? content.item.implicitHeight : 0

    Loader {
        id: content
        width: parent.width
        anchors.top: parent.top
        sourceComponent: root.volume ? volumeView : brightnessView
    }

    Component {
        id: volumeView
        VolumeIndicatorView {
            indicator: root.indicator
            disableColors: root.disableColors
        }
    }

    Component {
        id: brightnessView
        BrightnessIndicatorView {
            indicator: root.indicator
        }
    }
}
