import QtQuick
import Qt5Compat.GraphicalEffects

// The classic outline's shadow.
DropShadow {
    required property Item host
    source: host.classicOutline
    transparentBorder: true
    color: Qt.rgba(0, 0, 0, host.surface ? host.surface.shadowOpacity : 0)
    radius: host.surface ? host.surface.shadowRadius : 0
    samples: 41
    verticalOffset: host.surface ? host.surface.shadowOffsetY : 0
}
