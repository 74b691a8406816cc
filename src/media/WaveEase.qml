import QtQuick

// The waves' change: 0.9 s, easing in and out.
NumberAnimation {
    duration: 900
    easing.type: Easing.Bezier
    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
}
