import QtQuick
import Tarvik.Hud
import Tarvik.UiKit

// Speaker and waves above a row of bars whose lit end steps toward the level, with the
// percentage riding above it.
Item {
    id: root
    objectName: "volumeIndicator"

    property var indicator
    property bool disableColors: false
    readonly property color white: Assets.nonShockingWhite
    readonly property alias model: vm

    implicitHeight: 18 + 22 - 2 + 31 + 15

    VolumeIndicatorModel {
        id: vm
        indicator: root.indicator
        disableColors: root.disableColors
        rowWidth: Math.max(0, root.width - 20 - 12)
    }

    // Speaker and waves as one group centred in their 25 x 22 frame, which it may overhang.
    // Waves come and go with the level; the group glides to its new centre with the value
    // spring and a new wave fades in with it.
    Item {
        id: speakerFrame
        objectName: "speakerFrame"
        x: 10
        y: 18
        width: 25
        height: 22

        Row {
            id: speakerRow
            objectName: "speakerRow"
            x: (speakerFrame.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: -1
            Behavior on x {
                NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() }
            }

            // The symbol as a 16 pt semibold glyph: its box as tall as the glyph's line.
            SymbolReplace {
                objectName: "speaker"
                anchors.verticalCenter: parent.verticalCenter
                height: 14.4
                width: height * aspect
                sourceSize: Qt.size(0, 64)
                symbol: vm.speakerSymbol
            }
            Row {
                objectName: "waves"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2.625
                visible: vm.waveCount > 0
                // Frame width, frame height and trailing padding of each wave.
                Repeater {
                    model: [[1.05, 6.125, 0.15], [1.75, 11.375, 0], [2.275, 15.75, 0]]
                    Item {
                        required property var modelData
                        required property int index
                        readonly property bool shown: index < vm.waveCount
                        visible: shown
                        opacity: shown ? 1 : 0
                        Behavior on opacity {
                            NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() }
                        }
                        anchors.verticalCenter: parent.verticalCenter
                        width: modelData[0] + modelData[2]
                        height: modelData[1]
                        // The stroke overhangs the wave's frame.
                        HudGlyph {
                            x: -margin
                            y: -margin
                            width: parent.width - parent.modelData[2] + 2 * margin
                            height: parent.height + 2 * margin
                            shape: HudGlyph.Wave
                            margin: 1.2
                            lineWidth: 2.1875
                            color: root.white
                        }
                    }
                }
            }
        }
    }

    // Label and bars.
    Item {
        id: wrapper
        x: 16
        y: 18 + 22 - 2
        width: vm.rowWidth
        height: 31

        Item {
            id: labelFrame
            width: vm.labelWidth
            height: label.height
            Behavior on width {
                NumberAnimation { duration: vm.valueDuration(); easing: vm.valueEasing() }
            }
            IndicatorValueView {
                id: label
                objectName: "volumeLabel"
                anchors.right: parent.right
                value: vm.value
                color: root.white
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        // Each bar keeps its place and state as an item; the row is drawn by one shader.
        Row {
            id: bars
            objectName: "bars"
            // The row stands centred in the wrapper's width.
            x: (wrapper.width - width) / 2
            y: labelFrame.height + 4
            height: 12
            spacing: 3.5
            Repeater {
                model: vm.barCount
                Item {
                    required property int index
                    readonly property bool lit: index <= vm.litIndex
                    readonly property color color: vm.barColors[index] ?? "transparent"
                    objectName: "bar-" + index
                    width: 3
                    height: 12
                }
            }
        }

        ShaderEffect {
            id: barsDrawing
            objectName: "barsDrawing"
            readonly property real margin: 24
            x: bars.x - margin
            y: bars.y - margin
            width: Math.max(0, vm.barCount * 6.5 - 3.5) + 2 * margin
            height: 12 + 2 * margin
            visible: vm.barCount > 0
            property size size: Qt.size(width, height)
            property real pitch: 6.5
            property real barWidth: 3
            property real barHeight: 12
            property real barCount: vm.barCount
            property real litIndex: vm.litIndex
            property real warmFrom: vm.warmFrom
            property real redFrom: vm.redFrom
            property color greyColor: vm.bandColors[0]
            property color warmColor: vm.bandColors[1]
            property color redColor: vm.bandColors[2]
            property color dimColor: vm.bandColors[3]
            property color greyGlow: vm.bandGlows[0]
            property color warmGlow: vm.bandGlows[1]
            property color redGlow: vm.bandGlows[2]
            fragmentShader: "qrc:/Tarvik/Hud/shaders/volumeBars.frag.qsb"
        }
    }
}
