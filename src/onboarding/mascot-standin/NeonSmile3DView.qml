import QtQuick

// Stand-in for the 3D mascot, with its interface: a clear square of 1.15 × its height that
// reports its arrival at once.
Item {
    id: root

    property real smileHeight: 56
    property var target           // a rectangle in window coordinates, or undefined
    property bool again: false
    signal arrive()

    implicitWidth: 1.15 * smileHeight
    implicitHeight: 1.15 * smileHeight

    Accessible.ignored: true
    Component.onCompleted: Qt.callLater(root.arrive)
}
