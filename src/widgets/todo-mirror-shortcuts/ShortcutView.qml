import QtQuick
import QtQuick.Controls

// One Shortcuts button: a sparkle and the name; a press starts the application.
AbstractButton {
    id: root
    property string shortcut
    property var corners: ({topLeft: 18, topRight: 18, bottomLeft: 18, bottomRight: 18})
    property bool glass: true
    property color nonShockingWhite
    property color selectedColor
    property int bounce: 0
    signal activated()

    objectName: "shortcut:" + shortcut
    scale: !glass && down ? 0.925 : 1
    Behavior on scale { NumberAnimation { duration: 120 } }

    background: CornerShape {
        fillColor: root.glass ? Qt.rgba(1, 1, 1, root.down ? 0.2 : 0.12) : root.selectedColor
        topLeft: root.corners.topLeft
        topRight: root.corners.topRight
        bottomLeft: root.corners.bottomLeft
        bottomRight: root.corners.bottomRight
    }
    contentItem: Row {
        leftPadding: 16
        rightPadding: 16
        spacing: 4
        SymbolGlyph {
            id: sparkle
            name: "sparkles"; pointSize: 13; color: "yellow"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 32 - sparkle.width - 4
            text: root.shortcut
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12; font.weight: Font.Medium
            color: root.nonShockingWhite
        }
    }
    onClicked: { bounce += 1; activated() }
}
