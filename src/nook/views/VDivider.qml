import QtQuick

// The Nook's thin line between two widgets.
Rectangle {
    property color dividerColor: Qt.rgba(1, 1, 1, 0.14)
    width: 1
    color: Qt.rgba(dividerColor.r, dividerColor.g, dividerColor.b, dividerColor.a * 0.75)
    enabled: false
}
