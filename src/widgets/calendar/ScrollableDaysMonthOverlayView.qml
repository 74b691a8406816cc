import QtQuick
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// The short name of the selected day's month, in the strip's top leading corner. A new
// month replaces the label (the old one shrinks and fades out toward the leading edge); the
// same month leaves it alone. A click is the widget's: back to today, or the calendar
// application when today is selected.
Item {
    id: root

    property string monthName
    signal clicked()

    property Item current: null

    Component {
        id: labelComponent
        ScaleAndBlurEffect {
            id: effect
            property string name
            property bool leaving: false
            width: label.width
            height: root.height
            blur: 0
            anchor: Qt.point(0, 0.5)
            isActive: false
            onShownChanged: if (leaving && shown <= 0) effect.destroy()

            Item {
                id: label
                objectName: "monthButton"
                width: text.implicitWidth + 10
                height: effect.height
                // Shrinks while held, as the small buttons do.
                scale: press.pressed ? 0.9 : 1
                Behavior on scale {
                    NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
                }
                Text {
                    id: text
                    objectName: "monthText"
                    x: 10
                    y: 3
                    text: effect.name
                    textFormat: Text.PlainText
                    font.pixelSize: 24
                    font.bold: true
                    color: Assets.nonShockingWhite
                }
                MouseArea {
                    id: press
                    anchors.fill: parent
                    enabled: !effect.leaving
                    onClicked: root.clicked()
                }
            }
        }
    }

    function show(name) {
        if (current && current.name === name)
            return
        if (current) {
            current.leaving = true
            current.isActive = false
        }
        current = labelComponent.createObject(root, { name: name })
        current.isActive = true
    }
    onMonthNameChanged: show(monthName)
    Component.onCompleted: if (monthName !== "") show(monthName)
}
