import QtQuick

// Stand-in until the lock badge lands: a circle that flips the lock.
Rectangle {
    id: badge
    property bool locked: false
    property var toggleLock: function() {}
    property bool typing: false

    width: 18
    height: 18
    radius: 9
    color: locked ? "#ffd60a" : "#3a3a3e"
    TapHandler {
        onTapped: badge.toggleLock()
    }
}
