import QtQuick
import Tarvik.Panel

// Stand-in until the Nook container lands: one plain cell per enabled widget.
Row {
    id: row
    readonly property PanelEnvironment env: Env.environment
    readonly property var widgets: env && env.nookSettings ? env.nookSettings.enabledWidgets : []
    readonly property int rows: env && env.nookSettings ? env.nookSettings.size.height.value : 2
    spacing: 8

    Repeater {
        model: row.widgets
        Rectangle {
            objectName: "nookCell"
            width: 100
            height: 50 * row.rows - 8
            radius: 14
            color: "#2a2a2e"
            Text {
                anchors.centerIn: parent
                text: String(modelData)
                textFormat: Text.PlainText
                color: "#c8c8cc"
            }
        }
    }
}
