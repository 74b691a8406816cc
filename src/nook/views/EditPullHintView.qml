import QtQuick
import Tarvik.Glass

// The capsule below the notch while a downward pull would open the widget editor. It only
// draws: clicks and drags reach whatever lies under it.
Item {
    id: hint
    property var environment: null
    readonly property bool glass: environment !== null && environment.generalSettings.transluscent === true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    width: implicitWidth
    height: implicitHeight
    enabled: false

    // The user's floating glass, or a dark capsule; a faint rim either way.
    UserLiquidGlass {
        anchors.fill: parent
        visible: hint.glass
        surface: "floatables"
        environment: hint.environment
        elementHeight: 26
        cornerRadius: 13
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: hint.glass ? "transparent" : Qt.rgba(0, 0, 0, 0.55)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        // A two-by-two grid of rounded squares.
        Grid {
            anchors.verticalCenter: parent.verticalCenter
            columns: 2
            spacing: 2
            Repeater {
                model: 4
                Rectangle { width: 5; height: 5; radius: 1.5; color: "#f2f2f2" }
            }
        }
        Text {
            text: qsTr("Release to edit widgets")
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "#f2f2f2"
        }
    }
}
