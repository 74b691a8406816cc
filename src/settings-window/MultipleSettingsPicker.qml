import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.SettingsWindow
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Qt5Compat.GraphicalEffects

// Chooses which elements are enabled and in which order, with a preview and the settings
// of the selected element. Switch mode: a switch per chip. Live mode: the strip holds the
// disabled elements, the preview the enabled ones, and they fly between the two.
Item {
    id: root

    property SettingsEnvironment env
    // "liveActivity" or "nookWidget".
    property string kind
    property alias elements: pickerState.elements
    property alias catalogue: pickerState.catalogue
    property string bindingKey
    property alias field: pickerState.field
    property alias setForm: pickerState.setForm
    property alias live: pickerState.live
    property alias reduceMotion: pickerState.reduceMotion
    // Built with {element, picker, space, env}.
    property Component previewContent
    // Built with {element, env}.
    property Component settingsContent
    readonly property alias picker: pickerState

    implicitWidth: 580
    implicitHeight: column.implicitHeight + 20

    function info(element) {
        return root.env ? root.env.metaInfo(root.kind, element) : ({ title: element })
    }

    EnableOrderPicker {
        id: pickerState
        binding: root.env && root.bindingKey.length > 0 ? root.env.binding(root.bindingKey) : null
        scheduler: root.env ? root.env.scheduler : null
    }

    Item {
        id: pickerSpace
        anchors.fill: parent

        ColumnLayout {
            id: column
            y: 10
            width: parent.width
            height: parent.height - 20
            spacing: 16

            // The strip of chips.
            Flickable {
                id: strip
                objectName: "pickerStrip"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredHeight: 54
                contentWidth: chips.implicitWidth
                contentHeight: height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.HorizontalFlick
                ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

                function reportStrip() {
                    if (width > 0)
                        pickerState.reportStrip(strip.mapToItem(pickerSpace, 0, 0, width, height))
                }
                onWidthChanged: reportStrip()
                onXChanged: reportStrip()
                Component.onCompleted: reportStrip()

                Row {
                    id: chips
                    spacing: 10
                    // Every chip as wide as the widest chip asks to be.
                    readonly property real chipWidth: {
                        const widths = []
                        for (let i = 0; i < chipRepeater.count; ++i) {
                            const chip = chipRepeater.itemAt(i)
                            if (chip)
                                widths.push(chip.implicitWidth)
                        }
                        return PickerGeometry.equalWidth(widths)
                    }
                    move: Transition {
                        NumberAnimation { properties: "x"; duration: Springs.duration("pickerSpring"); easing: Springs.easing("pickerSpring") }
                    }
                    add: Transition {
                        enabled: pickerState.reduceMotion
                        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
                    }
                    Repeater {
                        id: chipRepeater
                        model: pickerState.stripList
                        MultipleSettingsPickerItemView {
                            required property string modelData
                            element: modelData
                            info: root.info(modelData)
                            width: chips.chipWidth
                            height: 50
                            live: pickerState.live
                            isOn: pickerState.stored.indexOf(modelData) >= 0
                            selected: pickerState.selected === modelData
                            picker: pickerState
                            space: pickerSpace
                            onToggled: on => pickerState.setActive(modelData, on)
                        }
                    }
                }
                // Nothing left to enable.
                Label {
                    objectName: "everythingEnabled"
                    anchors.centerIn: parent
                    text: "Everything is enabled"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    opacity: pickerState.stripList.length === 0 ? 0.6 : 0
                    scale: pickerState.stripList.length === 0 ? 1 : 0.75
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Springs.duration("pickerSpring"); easing: Springs.easing("pickerSpring") } }
                    Behavior on scale { NumberAnimation { duration: Springs.duration("pickerSpring"); easing: Springs.easing("pickerSpring") } }
                }
                // The wheel scrolls the strip sideways.
                WheelHandler {
                    onWheel: event => {
                        const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                        strip.contentX = Math.max(0, Math.min(strip.contentWidth - strip.width, strip.contentX - delta))
                    }
                }
                onContentXChanged: {
                    for (let i = 0; i < chips.children.length; ++i)
                        if (chips.children[i].report)
                            chips.children[i].report()
                }
            }

            // The preview of the selected element.
            Loader {
                id: preview
                objectName: "pickerPreview"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.preferredHeight: item ? item.implicitHeight : 0
                sourceComponent: root.previewContent
                onLoaded: {
                    item.picker = Qt.binding(() => pickerState)
                    item.space = pickerSpace
                    item.env = Qt.binding(() => root.env)
                    item.element = Qt.binding(() => pickerState.selected)
                }
            }

            // The settings of the selected element, scrolled back to the top on a new one.
            ScrollView {
                id: settingsArea
                objectName: "pickerSettings"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                Loader {
                    id: settingsLoader
                    width: settingsArea.availableWidth
                    sourceComponent: root.settingsContent
                    property string element: pickerState.selected
                    onElementChanged: {
                        active = false
                        active = true
                        settingsArea.ScrollBar.vertical.position = 0
                    }
                    onLoaded: {
                        item.env = Qt.binding(() => root.env)
                        item.element = pickerState.selected
                    }
                }
            }
        }

        // The ghosts of the flying elements, over everything, taking no input.
        Item {
            id: ghosts
            anchors.fill: parent
            visible: pickerState.live
            enabled: false
            Repeater {
                model: pickerState.live ? pickerState.flying : []
                Item {
                    id: ghost
                    required property string modelData
                    property var flight: pickerState.flightOf(modelData)
                    readonly property rect target: flight.landed ? flight.to : flight.from
                    readonly property real bump: PickerGeometry.ghostBump(Qt.rect(x, y, width, height), flight.from, flight.to)
                    // Placed once: later aims move it from wherever it is.
                    Component.onCompleted: {
                        x = flight.from.x
                        y = flight.from.y
                        width = flight.from.width
                        height = flight.from.height
                        if (flight.landed)
                            move.restart()
                    }
                    Connections {
                        target: pickerState
                        function onFlightsChanged() {
                            const f = pickerState.flightOf(ghost.modelData)
                            if (f.generation === undefined)
                                return
                            ghost.flight = f
                            if (f.landed)
                                move.restart()
                        }
                    }
                    // The picker's spring carries the ghost to its destination.
                    ParallelAnimation {
                        id: move
                        readonly property int generation: ghost.flight.generation
                        readonly property int duration: Springs.duration("pickerSpring")
                        readonly property var curve: Springs.easing("pickerSpring")
                        NumberAnimation { target: ghost; property: "x"; to: ghost.flight.to.x; duration: move.duration; easing: move.curve }
                        NumberAnimation { target: ghost; property: "y"; to: ghost.flight.to.y; duration: move.duration; easing: move.curve }
                        NumberAnimation { target: ghost; property: "width"; to: ghost.flight.to.width; duration: move.duration; easing: move.curve }
                        NumberAnimation { target: ghost; property: "height"; to: ghost.flight.to.height; duration: move.duration; easing: move.curve }
                        onFinished: pickerState.land(ghost.modelData, generation)
                    }
                    MultipleSettingsPickerItemView {
                        anchors.centerIn: parent
                        width: parent.width
                        height: parent.height
                        scale: 1 - 0.5 * ghost.bump
                        // Half-way along its path the ghost is half size and blurred 10 pt.
                        layer.enabled: ghost.bump > 0.02
                        layer.effect: FastBlur { radius: 10 * ghost.bump; transparentBorder: true }
                        element: ghost.modelData
                        info: root.info(ghost.modelData)
                        tile: ghost.flight.landed === ghost.flight.toTile
                        live: true
                        isGhost: true
                        isOn: !ghost.flight.toTile
                        selected: pickerState.selected === ghost.modelData
                    }
                }
            }
        }
    }
}
