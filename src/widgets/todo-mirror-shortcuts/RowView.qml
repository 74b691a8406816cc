import QtQuick
import Tarvik.GlassButtons

// One row of Shortcuts buttons sharing the row's width, 8 pt apart; its buttons join the
// widget's glass button group.
GlassButtonGroupHost {
    id: root
    property var names: []
    property bool bottomRow: false
    property var widgetModel
    property color nonShockingWhite
    property color selectedColor

    Repeater {
        model: root.names
        delegate: ShortcutView {
            required property int index
            required property string modelData
            readonly property real slot: (root.width - 8 * (root.names.length - 1)) / root.names.length
            x: index * (slot + 8)
            width: slot
            height: root.height
            shortcut: modelData
            corners: root.widgetModel.corners(root.bottomRow, index, root.names.length)
            glass: root.widgetModel.glass
            preferRound: root.widgetModel.preferRoundButtons
            nonShockingWhite: root.nonShockingWhite
            selectedColor: root.selectedColor
            onActivated: root.widgetModel.press(modelData)
        }
    }
}
