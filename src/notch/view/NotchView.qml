import QtQuick
import Tarvik.App
import Tarvik.NotchView

// The content of one notch panel. For now a stand-in notch hanging from the top centre
// that shows the panel's mode, hidden state and indicator.
Item {
    id: root

    // The panel's pointer model: the first one given stays for the panel's life.
    required property QtObject viewModel
    property QtObject screen: null

    readonly property PanelEnvironment environment: Env.environment

    NotchPlaceholder {
        id: placeholder
        mode: root.environment.tarvik.mode
        hidden: root.environment.tarvik.hidden
        indicator: root.environment.tarvik.indicator
        notchSize: root.environment.notchSize
        generalSettings: root.environment.generalSettings
        nookSettings: root.environment.nookSettings
    }

    Item {
        objectName: "notch"
        anchors.horizontalCenter: parent.horizontalCenter
        width: placeholder.size.width
        height: placeholder.size.height
        opacity: placeholder.opacity
        clip: true

        // Taller than the notch by its radius so only the bottom corners are rounded.
        Rectangle {
            y: -radius
            width: parent.width
            height: parent.height + radius
            radius: placeholder.cornerRadius
            color: "black"
        }

        Rectangle {
            objectName: "indicatorBar"
            visible: placeholder.showsIndicator
            x: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            width: (parent.width - 16) * placeholder.indicatorFraction
            height: 3
            radius: 1.5
            color: "white"
        }
    }
}
