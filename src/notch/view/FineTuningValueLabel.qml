import QtQuick
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// The fine-tune amount in whole points, in the guides' colour. A changed character rolls
// up out of sight while its successor rolls in from below.
Item {
    id: root
    property real value
    readonly property string text: FineTuningGuides.label(value)

    implicitWidth: row.implicitWidth
    implicitHeight: metrics.height

    FontMetrics {
        id: metrics
        font: probe.font
    }
    Text {
        id: probe
        visible: false
        font.weight: Font.DemiBold
        font.pixelSize: 13
    }

    Row {
        id: row
        Repeater {
            model: root.text.length
            delegate: Item {
                id: cell
                objectName: "cell" + index
                required property int index
                readonly property string character: root.text.charAt(index)
                property string leaving: ""
                property real roll: 1

                implicitWidth: incoming.implicitWidth
                width: implicitWidth
                height: root.implicitHeight
                clip: roll < 1

                onCharacterChanged: {
                    leaving = incoming.shown
                    incoming.shown = character
                    rolling.restart()
                }
                Component.onCompleted: incoming.shown = character

                NumberAnimation on roll {
                    id: rolling
                    running: false
                    from: 0
                    to: 1
                    duration: Springs.duration("fineTuningSpring")
                    easing: Springs.easing("fineTuningSpring")
                }

                Text {
                    text: cell.leaving
                    visible: cell.roll < 1
                    y: -cell.height * cell.roll
                    opacity: 1 - cell.roll
                    textFormat: Text.PlainText
                    color: Assets.fineTuningBG
                    font: probe.font
                }
                Text {
                    id: incoming
                    objectName: "character" + cell.index
                    property string shown: ""
                    text: shown
                    y: cell.height * (1 - cell.roll)
                    opacity: cell.roll
                    textFormat: Text.PlainText
                    color: Assets.fineTuningBG
                    font: probe.font
                }
            }
        }
    }
}
