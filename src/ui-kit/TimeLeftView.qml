import QtQuick
import Tarvik.UiKit

// The battery's short text, on one line that shrinks to 70 % to fit, centred in the
// largest square the view offers. `percentage` < 0: nothing known, nothing shown;
// `minutesUntilEmpty` < 0: no estimate. It comes and goes (`isActive`) by the shared
// scale-and-blur, once for the text's square and once more for the whole view.
Item {
    id: root

    property int percentage: -1
    property bool charging: false
    property int minutesUntilEmpty: -1
    property bool isActive: true
    property bool reduceMotion: false

    ScaleAndBlurEffect {
        objectName: "viewTransition"
        anchors.fill: parent
        isActive: root.isActive
        reduceMotion: root.reduceMotion

        ScaleAndBlurEffect {
            objectName: "textTransition"
            anchors.centerIn: parent
            width: Math.min(root.width, root.height)
            height: width
            isActive: root.isActive
            reduceMotion: root.reduceMotion

            Text {
                objectName: "timeLeftText"
                anchors.centerIn: parent
                width: parent.width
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
    }
}
