import QtQuick
import Tarvik.TodoMirrorShortcuts
import QtQuick.Controls

// One to-do: completion circle, title on one line, priority star and delete button on a card.
Item {
    id: root
    required property QtObject item
    required property string rowTitle
    property var widgetModel
    // The panel environment, which tracks the row's menu.
    property var environment: null
    property bool reduceMotion: false
    property bool trashHovered: false
    property int deleteBounce: 0

    height: 30

    TranslucentCardFill { anchors.fill: parent; cornerRadius: 7 }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6

        SymbolGlyph {
            objectName: "complete"
            width: 16; height: parent.height
            name: root.item.isCompleted ? "checkmark.circle.fill" : "circle"
            pointSize: 12
            color: root.item.isCompleted ? Qt.rgba(1, 1, 1, 0.55) : Qt.rgba(1, 1, 1, 0.6)
            TapHandler { onTapped: root.widgetModel.toggleCompleted(root.item) }
        }
        Text {
            objectName: "title"
            width: parent.width - 16 - 14 - 14 - 3 * parent.spacing
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: root.rowTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            font.pixelSize: 13
            font.strikeout: root.item.isCompleted
            color: root.item.isCompleted ? Qt.rgba(1, 1, 1, 0.3) : "white"
        }
        SymbolGlyph {
            id: star
            objectName: "star"
            width: 14; height: parent.height
            name: root.item.isPriority ? "star.fill" : "star"
            pointSize: 10
            color: root.item.isPriority ? Qt.rgba(1, 0.85, 0, 0.9) : Qt.rgba(1, 1, 1, 0.35)
            StarPop {
                id: pop
                isOn: root.item.isPriority
                reduceMotion: root.reduceMotion
                Component.onCompleted: prime()
                onPopCountChanged: popAnimation.restart()
            }
            SequentialAnimation {
                id: popAnimation
                ParallelAnimation {
                    NumberAnimation { target: star; property: "scale"; to: 1.35; duration: 140; easing.type: Easing.OutQuad }
                    NumberAnimation { target: star; property: "rotation"; to: -12; duration: 100 }
                }
                ParallelAnimation {
                    NumberAnimation { target: star; property: "scale"; to: 1.0; duration: 300; easing.type: Easing.OutBack }
                    NumberAnimation { target: star; property: "rotation"; to: 0; duration: 340; easing.type: Easing.OutBack }
                }
            }
            TapHandler { margin: 4; onTapped: root.widgetModel.togglePriority(root.item) }
        }
        SymbolGlyph {
            objectName: "trash"
            width: 14; height: parent.height
            name: "trash"
            pointSize: 10
            color: root.trashHovered ? Qt.rgba(1, 0.2, 0.2, 0.9) : Qt.rgba(1, 1, 1, 0.35)
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
            HoverHandler { onHoveredChanged: root.trashHovered = hovered }
            TapHandler {
                margin: 4
                onTapped: {
                    root.widgetModel.playHaptic()
                    root.deleteBounce += 1
                    root.widgetModel.deleteItem(root.item)
                }
            }
        }
    }

    // The row's menu takes the right press before the notch's own menu can; while open the
    // panel takes the pointer and is shaped to the menu.
    MouseArea {
        objectName: "rowMenuArea"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: (mouse) => menu.popup()
    }
    Menu {
        id: menu
        objectName: "rowMenu"
        property bool tracked: false
        property bool deleteChosen: false
        readonly property Item drawn: background ? background.parent : (contentItem ? contentItem.parent : null)
        function track(open) {
            if (tracked === open)
                return
            tracked = open
            if (root.environment)
                root.environment.trackMenu(drawn, open)
        }
        onAboutToShow: track(true)
        // The row goes only after its menu has closed, so the panel is never left taking the
        // pointer for a menu that is gone.
        onClosed: {
            track(false)
            if (deleteChosen) {
                deleteChosen = false
                root.widgetModel.deleteItem(root.item)
            }
        }
        MenuItem {
            text: qsTr("Delete")
            onTriggered: menu.deleteChosen = true
        }
    }
    Component.onDestruction: menu.track(false)
}
