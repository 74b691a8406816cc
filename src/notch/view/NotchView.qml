import QtQuick
import QtQuick.Controls
import Tarvik.App
import Tarvik.NotchView
import Tarvik.Hud

// The content of one notch panel. For now a stand-in notch hanging from the top centre
// that shows the panel's mode, hidden state and indicator, takes the pointer and tells
// the pointer model where it is drawn.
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
            // The indicator takes the closed notch's place at its own size.
            readonly property bool showsIndicator: placeholder.showsIndicator && !placeholder.open
            width: showsIndicator ? indicator.width : placeholder.size.width
            height: showsIndicator ? Math.max(placeholder.size.height, indicator.height)
                                   : placeholder.size.height
            opacity: placeholder.opacity
            visible: !root.disableTarvik
            clip: true

            readonly property real cornerRadius: placeholder.cornerRadius
            readonly property bool open: placeholder.open
            readonly property var panelWindow: Window.window

            // Taller than the notch by its radius so only the bottom corners are rounded.
            Rectangle {
                y: -radius
                width: parent.width
                height: parent.height + radius
                radius: placeholder.cornerRadius
                color: "black"
            }

            Loader {
                id: indicator
                active: notch.showsIndicator
                sourceComponent: IndicatorView {
                    indicator: content.env.tarvik.indicator
                    notchWidth: content.env.notchSize.width
                    disableColors: content.env.liveActivitiesSettings.disableColorsOnAudioHUDReplacement === true
                }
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

            onXChanged: root.reportAreas()
            onYChanged: root.reportAreas()
            onWidthChanged: root.reportAreas()
            onHeightChanged: root.reportAreas()
            onOpenChanged: root.reportAreas()
            onPanelWindowChanged: root.reportAreas()
        }

        Connections {
            target: notch.panelWindow
            ignoreUnknownSignals: true
            function onXChanged() { root.reportAreas() }
            function onYChanged() { root.reportAreas() }
        }
        Connections {
            target: content.env
            function onNotchSizeChanged() { root.reportAreas() }
        }
    }

    onDisableTarvikChanged: reportAreas()
    Connections {
        target: root.bridge
        ignoreUnknownSignals: true
        function onNotchStateChanged() { root.reportAreas() }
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

    // The pointer model's areas follow what is drawn, in global coordinates.
    function reportAreas() {
        const model = root.viewModel
        const win = notch.panelWindow
        if (!model || !win)
            return
        const topLeft = notch.mapToItem(null, 0, 0)
        const x = topLeft.x + win.x
        const y = topLeft.y + win.y
        const tarvik = content.env.tarvik
        if (root.disableTarvik) {
            // Nothing is drawn, so nothing takes the pointer.
            model.clearOpenHoverArea()
            if (tarvik)
                tarvik.openGlassScreenRect = null
            model.setClosedHoverArea(Qt.rect(x, y, 0, 0), null, content.env.notchSize, root.bridge.fineTuning)
            return
        }
        const rect = Qt.rect(x, y, notch.width, notch.height)
        if (notch.open) {
            model.setOpenHoverArea(rect, content.env.notchSize, 0)
            if (tarvik)
                tarvik.openGlassScreenRect = rect
        } else {
            model.clearOpenHoverArea()
            if (tarvik)
                tarvik.openGlassScreenRect = null
            model.setClosedHoverArea(rect, null, content.env.notchSize, root.bridge ? root.bridge.fineTuning : false)
        }
        model.setPresentedPose(notch.open ? 1 : 0)
    }
}
