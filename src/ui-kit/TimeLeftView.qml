import QtQuick
import Tarvik.UiKit

// The battery's short text, on one line that shrinks to 70 % to fit. `percentage` < 0:
// nothing known, nothing shown; `minutesUntilEmpty` < 0: no estimate.
Item {
    id: root

    property int percentage: -1
    property bool charging: false
    property int minutesUntilEmpty: -1

    Text {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        horizontalAlignment: Text.AlignHCenter
        text: root.percentage < 0 ? "" : ViewKit.timeLeftText(root.charging, root.percentage, root.minutesUntilEmpty)
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 11 * 0.7
        maximumLineCount: 1
        color: "white"
    }
}
