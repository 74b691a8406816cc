import QtQuick

// A card: a dark translucent fill (no blur of what lies behind the window here), a faint
// white wash, and a thin border fading from top to bottom.
Item {
    id: root
    property real cornerRadius: 7

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Qt.rgba(0.16, 0.16, 0.18, 0.55)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: Qt.rgba(1, 1, 1, 0.07)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
}
