import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tarvik.GlassButtons

// One Shortcuts button: a sparkle and the name; a press starts the application. In the
// glass look it is one glass button of the widget's group, else a filled shape that
// shrinks while pressed.
GlassOrShrinkButtonStyle {
    id: root
    property string shortcut
    property var corners: ({topLeft: 18, topRight: 18, bottomLeft: 18, bottomRight: 18})
    property bool preferRound: false
    property color nonShockingWhite
    property color selectedColor
    property int bounce: 0
    signal activated()

    objectName: "shortcut:" + shortcut
    minSize: 0.925
    // Hits land on the button's shape.
    containmentMask: shape

    background: CornerShape {
        id: shape
        containsMode: Shape.FillContains
        fillColor: root.glass ? "transparent" : root.selectedColor
        topLeft: root.corners.topLeft
        topRight: root.corners.topRight
        bottomLeft: root.corners.bottomLeft
        bottomRight: root.corners.bottomRight
    }
    contentItem: GlassButtonChrome {
        chromeHeight: root.height
        hitShape: false
        cornerRadius: root.preferRound ? 999 : 18
        active: root.glass
        Row {
            anchors.fill: parent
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
    }
    onClicked: { bounce += 1; activated() }
}
