import QtQuick
import QtQuick.Controls
import Tarvik.Panel
import Tarvik.NotchView
import Tarvik.Hud
import Tarvik.LiveActivities

// The content of one notch panel: a notch hanging from the top centre that shows the
// panel's mode, hidden state and indicator, takes the pointer and tells the pointer model
// where it is drawn.
Item {
    id: root

    // The panel's pointer model: the first one given stays for the panel's life.
    required property QtObject viewModel
    property QtObject screen: null
    // Set by the panel: the notch content's environment (its actions and fine-tuned
    // notch size), the pointer rules, and the panel's own hooks.
    property PanelEnvironment notchEnvironment: null
    property QtObject gestures: null
    property QtObject bridge: null

    readonly property PanelEnvironment environment: Env.environment
    readonly property bool disableTarvik: bridge ? bridge.disableTarvik : false

    EnvironmentScope {
        id: content
        anchors.fill: parent
        environment: root.notchEnvironment

        readonly property PanelEnvironment env: Env.environment

        NotchPlaceholder {
            id: placeholder
            mode: content.env.tarvik.mode
            hidden: content.env.tarvik.hidden
            indicator: content.env.tarvik.indicator
            notchSize: content.env.notchSize
            generalSettings: content.env.generalSettings
            nookSettings: content.env.nookSettings
        }

        Item {
            id: notch
            objectName: "notch"
            anchors.horizontalCenter: parent.horizontalCenter
            // The indicator takes the closed notch's place at its own size, and gives it back
            // as it clears; live activities widen the closed notch by their columns.
            readonly property bool showsIndicator: indicator.active
            width: placeholder.size.width + (showsIndicator ? (indicator.width - placeholder.size.width) * indicator.presence
                                                            : liveActivities.extraWidth)
            height: placeholder.size.height
                    + (showsIndicator ? Math.max(0, indicator.height - placeholder.size.height) * indicator.presence : 0)
            opacity: placeholder.opacity
            visible: !root.disableTarvik
            clip: true

            readonly property real cornerRadius: placeholder.cornerRadius
            readonly property bool open: placeholder.open

            // Taller than the notch by its radius so only the bottom corners are rounded.
            Rectangle {
                y: -radius
                width: parent.width
                height: parent.height + radius
                radius: placeholder.cornerRadius
                color: "black"
            }

            LiveActivityHalves {
                id: liveActivities
                objectName: "liveActivityHalves"
                anchors.fill: parent
                closed: !placeholder.open && !notch.showsIndicator && !root.disableTarvik
            }

            IndicatorSlot {
                id: indicator
                suppressed: placeholder.open
                clearAnimation: content.env.tarvik.lastAnimation
                indicator: content.env.tarvik.indicator
                notchWidth: content.env.notchSize.width
                disableColors: content.env.liveActivitiesSettings.disableColorsOnAudioHUDReplacement === true
            }

            HoverHandler {
                enabled: !root.disableTarvik
                onHoveredChanged: if (root.gestures) root.gestures.hoverChanged(hovered)
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                enabled: !root.disableTarvik
                onTapped: contextMenu.popup()
            }

        }

        // Above the notch (and its input item) so the widgets take their own clicks.
        Loader {
            objectName: "nookPage"
            active: placeholder.open && content.env.tarvik.mode === 1 && !root.disableTarvik
            x: notch.x
            y: content.env.notchSize.height
            width: notch.width
            height: Math.max(0, notch.height - y)
            opacity: notch.opacity
            sourceComponent: NookPage {
                anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                environment: content.env
            }
        }

        // The pointer model's areas follow what is drawn, in global coordinates.
        NotchAreaReporter {
            objectName: "areaReporter"
            notch: notch
            viewModel: root.viewModel
            state: content.env.tarvik
            open: placeholder.open
            disabled: root.disableTarvik
            fineTuning: root.bridge ? root.bridge.fineTuning : false
            notchSize: content.env.notchSize
        }
    }

    Menu {
        id: contextMenu
        onAboutToShow: if (root.bridge) root.bridge.setMenuTracking(true)
        onClosed: if (root.bridge) root.bridge.setMenuTracking(false)

        MenuItem {
            text: "Open Settings"
            onTriggered: content.env.openSettings("")
        }
        MenuItem {
            text: "Quit TARVIK!"
            onTriggered: if (root.bridge) root.bridge.quit()
        }
    }
}
