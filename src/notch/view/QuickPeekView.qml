import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit

// One notice: its symbol, when it has one, and its text.
Row {
    id: root
    property var quickPeek
    readonly property bool hasIcon: quickPeek && quickPeek.icon !== undefined && quickPeek.icon !== null
                                    && String(quickPeek.icon) !== ""
    readonly property bool hasColor: quickPeek && quickPeek.iconColor !== undefined && quickPeek.iconColor !== null

    spacing: 4
    opacity: 0.5
    topPadding: 7
    bottomPadding: 3

    // The symbol in the peek's own colour, or in "nonShockingWhite" and dimmed without one.
    Item {
        visible: root.hasIcon
        anchors.verticalCenter: parent.verticalCenter
        width: symbol.width
        height: symbol.height
        opacity: root.hasColor ? 1 : 0.5
        Image {
            id: symbol
            source: root.hasIcon ? "qrc:/tarvik/symbols/" + root.quickPeek.icon + ".svg" : ""
            sourceSize: Qt.size(16, 16)
            visible: false
        }
        ColorOverlay {
            objectName: "quickPeekSymbol"
            anchors.fill: symbol
            source: symbol
            color: root.hasColor ? root.quickPeek.iconColor : Assets.nonShockingWhite
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.quickPeek ? String(root.quickPeek.text || "") : ""
        textFormat: Text.PlainText
        color: Assets.nonShockingWhite
        font.pixelSize: 12
        font.weight: Font.Medium
    }
}
