import QtQuick
import Qt5Compat.GraphicalEffects

// A widget's static picture in the editor, sized as it sits in the Nook row. Muted (in use
// or being dragged) it is greyed, faded and blurred.
Item {
    id: preview
    property string widget: ""
    property bool muted: false
    property bool glass: false
    property size size: Qt.size(0, 0)
    width: widget === "quickApps" ? 0 : size.width
    height: widget === "quickApps" ? 0 : size.height

    readonly property var pictures: ({
        "calendar": "calendarWidgetMock", "media": "mediaWidgetMock", "shortcuts": "shortcutsWidgetMock",
        "mirror": "mirrorWidgetMock", "notes": "notesWidgetMock"
    })

    Item {
        anchors.fill: parent
        opacity: preview.muted ? 0.12 : 1
        layer.enabled: preview.muted
        layer.smooth: true
        layer.effect: FastBlur {
            radius: 6
            transparentBorder: true
            layer.enabled: true
            layer.effect: Desaturate { desaturation: 1 }
        }

        Image {
            anchors.fill: parent
            visible: preview.pictures[preview.widget] !== undefined
            source: visible ? "qrc:/tarvik/images/" + preview.pictures[preview.widget] + ".png" : ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }

        // The to-do list and the timer are drawn on a dark card.
        Rectangle {
            id: card
            anchors.fill: parent
            visible: preview.widget === "todoList" || preview.widget === "timer"
            radius: 22
            color: preview.glass ? Qt.rgba(0.16, 0.17, 0.20, 0.62) : Qt.rgba(0.075, 0.08, 0.10, 1)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.1)

            Column {
                visible: preview.widget === "todoList"
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                Rectangle {
                    width: parent.width; height: 24; radius: 12
                    color: Qt.rgba(1, 1, 1, 0.065)
                    Text {
                        x: 9; anchors.verticalCenter: parent.verticalCenter
                        text: "+  " + qsTr("Add a task…")
                        textFormat: Text.PlainText
                        font.pixelSize: 10; font.weight: Font.Medium
                        color: Qt.rgba(1, 1, 1, 0.42)
                    }
                }
                Repeater {
                    model: [["Polish glass transition", true, false], ["Review widget layout", false, false],
                            ["Prepare release notes", false, true]]
                    Row {
                        required property var modelData
                        spacing: 7
                        height: 14
                        Rectangle {
                            width: 12; height: 12; radius: 6
                            anchors.verticalCenter: parent.verticalCenter
                            color: modelData[2] ? "#3b82f6" : "transparent"
                            border.width: 1.2
                            border.color: modelData[1] || modelData[2] ? "#3b82f6" : Qt.rgba(1, 1, 1, 0.22)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData[0]
                            textFormat: Text.PlainText
                            font.pointSize: 7.1
                            font.weight: modelData[1] ? Font.DemiBold : Font.Medium
                            font.strikeout: modelData[2]
                            color: Qt.rgba(1, 1, 1, modelData[2] ? 0.28 : 0.72)
                        }
                    }
                }
            }

            Row {
                visible: preview.widget === "timer"
                anchors.centerIn: parent
                spacing: 14
                Item {
                    width: 78; height: 78
                    Rectangle {
                        anchors.fill: parent; radius: 39
                        color: "transparent"
                        border.width: 6
                        border.color: Qt.rgba(0.2, 0.52, 1.0, 0.9)
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 1
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "12:48"; color: "white"; font.pixelSize: 17; font.weight: Font.DemiBold }
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "FOCUS"; color: Qt.rgba(1, 1, 1, 0.4); font.pixelSize: 7; font.bold: true; font.letterSpacing: 0.8 }
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text { text: qsTr("Focus session"); color: "white"; font.pixelSize: 12; font.weight: Font.DemiBold }
                    Text { text: qsTr("25 minute timer"); color: Qt.rgba(1, 1, 1, 0.42); font.pixelSize: 9; font.weight: Font.Medium }
                }
            }
        }
    }
}
