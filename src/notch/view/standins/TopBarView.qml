import QtQuick

// Stand-in until the top bar lands: a plain row the height of the notch.
Row {
    property int panGestureCounter
    property real scaleX: 1
    property real scaleY: 1
    property var panPadding
    property var horizontalPanPadding
    property bool isHidden: false
    property bool isDisabledDueToFullscreen: false
    property bool isScrubbing: false
    property real reveal: 1
    property bool showsQuickPeeks: false
    property real barHeight: 32

    height: barHeight
    opacity: reveal
}
