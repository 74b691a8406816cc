import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons
import Tarvik.TodoMirrorShortcuts
import Tarvik.UiKit.Motion

// The mirror tile: a camera placeholder; clicked, a spinner, then the camera's live
// picture (mirrored as the setting asks); clicked again, the placeholder.
Item {
    id: root

    // 0 first, 1 middle, 2 last, 3 single
    property int arrayPosition: 3
    property bool isSettingsPreview: false
    // The panel environment: the camera manager, settings records, the notch state.
    property var environment: null
    property alias model: mirrorModel

    readonly property real widgetsPadding: environment ? environment.nookSettings.widgetsPadding : 12
    readonly property bool preferRound: environment && environment.generalSettings ? environment.generalSettings.preferRoundButtons : true
    readonly property bool glass: environment && environment.generalSettings ? environment.generalSettings.transluscent : true
    readonly property real leading: arrayPosition === 0 ? 0 : widgetsPadding
    readonly property real trailing: arrayPosition === 2 ? 0 : widgetsPadding

    width: isSettingsPreview ? 150 : 150 + leading + trailing

    // The camera list and the media backend behind it are brought up when the tile first
    // shows, not when the Nook is built with the panel.
    property bool shownOnce: isSettingsPreview

    MirrorWidgetModel {
        id: mirrorModel
        manager: root.environment && root.shownOnce ? root.environment.cameraManager : null
        isSettingsPreview: root.isSettingsPreview
        isEditing: root.environment && root.environment.tarvik ? root.environment.tarvik.isEditing : false
        videoSink: videoLoader.item ? videoLoader.item.videoSink : null
    }
    // In view while shown: a Nook that closes hides its page rather than destroying it, and
    // the camera must not stay on behind it.
    onVisibleChanged: {
        if (visible)
            shownOnce = true
        visible ? mirrorModel.appeared() : mirrorModel.disappeared()
    }
    Component.onCompleted: {
        if (visible)
            shownOnce = true
        if (visible)
            mirrorModel.appeared()
    }
    Component.onDestruction: mirrorModel.disappeared()

    // A button whose label is the tile: in the glass look the tile is a glass button.
    GlassOrShrinkButtonStyle {
        id: tile
        objectName: "tile"
        // Square, fitting the cell.
        readonly property real cell: root.isSettingsPreview ? root.width : 150
        width: Math.min(cell, root.height > 0 ? root.height : cell)
        height: width
        x: (root.isSettingsPreview ? 0 : root.leading) + (cell - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        readonly property real radius: root.preferRound ? width / 2 : 28
        glass: root.glass
        minSize: 0.925
        enabled: !root.isSettingsPreview
        containmentMask: HitShapeGate {
            shape: tile
            control: tile
            cornerRadius: root.preferRound ? undefined : 28
        }
        onClicked: mirrorModel.toggleMirroring()

        contentItem: GlassButtonChrome {
            chromeHeight: root.height > 0 ? root.height : tile.height
            hitShape: false
            cornerRadius: root.preferRound ? 999 : 28
            active: root.glass && !root.isSettingsPreview

            Rectangle {
                objectName: "placeholder"
                anchors.fill: parent
                radius: tile.radius
                // In the Nook the glass comes from the button chrome.
                color: root.glass ? (root.isSettingsPreview ? Qt.rgba(1, 1, 1, 0.1) : "transparent") : "#5ca0ff"
                opacity: mirrorModel.modeName === "mirroring" ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: Springs.duration("standardSpring"); easing: Springs.easing("standardSpring") } }

                Column {
                    anchors.centerIn: parent
                    visible: mirrorModel.modeName === "stopped"
                    SymbolGlyph {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "web.camera.fill"; pointSize: 24; color: "#ececf0"; opacity: 0.5
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Mirror")
                        font.pixelSize: 12; font.weight: Font.Medium
                        color: "#ececf0"; opacity: 0.5
                    }
                }
                BusyIndicator {
                    objectName: "spinner"
                    anchors.centerIn: parent
                    width: 16; height: 16
                    opacity: 0.5
                    running: mirrorModel.modeName === "loading"
                    visible: running
                }
            }

            // The live picture, cut to the tile's shape by its own rounded frame.
            Rectangle {
                id: frame
                anchors.fill: parent
                radius: tile.radius
                color: "black"
                clip: true
                visible: mirrorModel.modeName === "mirroring"
                // Made at the first start (each output holds a sink of the media backend),
                // then kept; the preview has one from the start, as it starts at once.
                Loader {
                    id: videoLoader
                    anchors.fill: parent
                    active: root.isSettingsPreview
                    Connections {
                        target: mirrorModel
                        function onModeChanged() {
                            if (mirrorModel.modeName !== "stopped")
                                videoLoader.active = true
                        }
                    }
                    source: "MirrorVideoOutput.qml"
                    Binding {
                        target: videoLoader.item
                        property: "mirrored"
                        value: mirrorModel.mirrored
                        when: videoLoader.item !== null
                    }
                }
            }

        }
    }
}
