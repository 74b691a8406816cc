import QtQuick
import Tarvik.Hud

// Speaker and waves above a row of bars whose lit end steps toward the level, with the
// percentage riding above it.
Item {
    id: root
    objectName: "volumeIndicator"

    property var indicator
    property bool disableColors: false
    readonly property color white: "#ececf0"
    readonly property alias model: vm

    implicitHeight: 18 + 22 - 2 + 31 + 15

    VolumeIndicatorModel {
        id: vm
        indicator: root.indicator
        disableColors: root.disableColors
        rowWidth: Math.max(0, root.width - 20 - 12)
    }

    // Speaker and waves.
    Row {
        x: 10
        y: 18
        height: 22
        spacing: -1
        SymbolReplace {
            objectName: "speaker"
            width: 25
            height: 22
            symbol: vm.speakerSymbol
        }
        Row {
            objectName: "waves"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2.625
            visible: vm.waveCount > 0
            Repeater {
                model: [[1.05, 6.125], [1.75, 11.375], [2.275, 15.75]]
                HudGlyph {
                    required property var modelData
                    required property int index
                    visible: index < vm.waveCount
                    anchors.verticalCenter: parent.verticalCenter
                    shape: HudGlyph.Wave
                    margin: 1.2
                    width: modelData[0] + 2 * margin
                    height: modelData[1] + 2 * margin
                    lineWidth: 2.1875
                    color: root.white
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
