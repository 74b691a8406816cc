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
        Image {
            objectName: "speaker"
            width: 25
            height: 22
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(40, 40)
            source: "qrc:/tarvik/symbols/" + vm.speakerSymbol + ".svg"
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
            Text {
                id: label
                objectName: "volumeLabel"
                anchors.right: parent.right
                text: vm.labelText
                textFormat: Text.PlainText
                color: root.white
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        Row {
            id: bars
            objectName: "bars"
            y: labelFrame.height + 4
            height: 12
            spacing: 3.5
            Repeater {
                model: vm.barCount
                Rectangle {
                    required property int index
                    readonly property bool lit: index <= vm.litIndex
                    objectName: "bar-" + index
                    width: 3
                    height: 12
                    radius: 1.5
                    color: vm.barColors[index] ?? "transparent"
                    // The glow of a lit bar.
                    Rectangle {
                        visible: parent.lit
                        anchors.centerIn: parent
                        width: parent.width + 4
                        height: parent.height + 4
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(parent.color.r, parent.color.g, parent.color.b, 0.25)
                    }
                }
            }
        }
    }
}
