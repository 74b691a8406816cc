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

        // The to-do list and the timer are drawn samples on a card: dark, or the glass
        // colour with a sheen under the liquid look.
        Item {
            id: card
            anchors.fill: parent
            visible: preview.widget === "todoList" || preview.widget === "timer"

            Rectangle {
                anchors.fill: parent
                radius: 22
                color: preview.glass ? Qt.rgba(0.16, 0.17, 0.20, 0.62) : Qt.rgba(0.075, 0.08, 0.10, 1)
            }
            // Rim, and the sheen added under the liquid look.
            ShaderEffect {
                anchors.fill: parent
                readonly property size size: Qt.size(width, height)
                readonly property real radius: 22
                readonly property real rimAlpha: 0.14
                readonly property real rimEndAlpha: 0.05
                readonly property real sheenAlpha: preview.glass ? 0.1 : 0
                readonly property real glareAlpha: 0
                readonly property point glareCenter: Qt.point(0, 0)
                readonly property real glareLength: 0
                fragmentShader: "qrc:/Tarvik/Nook/shaders/cardLight.frag.qsb"
            }

            Column {
                visible: preview.widget === "todoList"
                anchors.fill: parent
                anchors.margins: 12
                spacing: 6
                topPadding: Math.max(0, (height - 24 - 3 * 14 - 3 * 6) / 2)
                Rectangle {
                    width: parent.width; height: 24; radius: 12
                    color: Qt.rgba(1, 1, 1, 0.065)
                    Row {
                        x: 9
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 9; height: 9
                            sourceSize: Qt.size(18, 18)
                            source: "qrc:/tarvik/symbols/plus.svg"
                            layer.enabled: true
                            layer.effect: ColorOverlay { color: "#0a84ff" }
                        }
                        Text {
                            text: qsTr("Add a task…")
                            textFormat: Text.PlainText
                            font.pixelSize: 10; font.weight: Font.Medium
                            color: Qt.rgba(1, 1, 1, 0.42)
                        }
                    }
                }
                Repeater {
                    // title, priority, completed
                    model: [["Polish glass transition", true, false], ["Review widget layout", false, false],
                            ["Prepare release notes", false, true]]
                    Item {
                        required property var modelData
                        width: parent.width
                        height: 14
                        Rectangle {
                            id: check
                            width: 12; height: 12; radius: 6
                            anchors.verticalCenter: parent.verticalCenter
                            color: modelData[2] ? "#0a84ff" : "transparent"
                            border.width: 1.2
                            border.color: modelData[1] || modelData[2] ? "#0a84ff" : Qt.rgba(1, 1, 1, 0.22)
                            Image {
                                anchors.centerIn: parent
                                visible: modelData[2]
                                width: 7; height: 7
                                sourceSize: Qt.size(14, 14)
                                source: "qrc:/tarvik/symbols/checkmark.svg"
                                layer.enabled: true
                                layer.effect: ColorOverlay { color: "white" }
                            }
                        }
                        Text {
                            anchors.left: check.right
                            anchors.leftMargin: 7
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData[0]
                            textFormat: Text.PlainText
                            font.pointSize: 7.125 // 9.5 px
                            font.weight: modelData[1] ? Font.DemiBold : Font.Medium
                            font.strikeout: modelData[2]
                            color: Qt.rgba(1, 1, 1, modelData[2] ? 0.28 : 0.72)
                        }
                        // A small flag on the priority row.
                        Canvas {
                            visible: modelData[1]
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7; height: 8
                            opacity: 0.75
                            onPaint: {
                                const c = getContext("2d")
                                c.reset()
                                c.fillStyle = "#0a84ff"
                                c.fillRect(0, 0, 1.2, 8)
                                c.beginPath()
                                c.moveTo(1.2, 0.3); c.lineTo(7, 0.3); c.lineTo(5.4, 2.4); c.lineTo(7, 4.5); c.lineTo(1.2, 4.5)
                                c.closePath()
                                c.fill()
                            }
                        }
                    }
                }
            }

            Row {
                visible: preview.widget === "timer"
                anchors.centerIn: parent
                spacing: 14
                readonly property color accent: Qt.rgba(0.2, 0.52, 1.0, 1)
                // A ring 72 % round from the top, its colour turning from the faint
                // accent through the accent to cyan.
                Item {
                    width: 78; height: 78
                    Canvas {
                        anchors.fill: parent
                        onPaint: {
                            const c = getContext("2d")
                            c.reset()
                            const r = 36
                            c.lineWidth = 6
                            c.lineCap = "butt"
                            c.strokeStyle = Qt.rgba(1, 1, 1, 0.08)
                            c.beginPath()
                            c.arc(39, 39, r, 0, 2 * Math.PI)
                            c.stroke()
                            const g = c.createConicalGradient(39, 39, Math.PI / 2)
                            g.addColorStop(0, Qt.rgba(0.2, 0.52, 1.0, 0.45))
                            g.addColorStop(0.5, Qt.rgba(0.2, 0.52, 1.0, 1))
                            g.addColorStop(1, "cyan")
                            c.strokeStyle = g
                            c.lineCap = "round"
                            c.beginPath()
                            c.arc(39, 39, r, -Math.PI / 2, -Math.PI / 2 + 0.72 * 2 * Math.PI)
                            c.stroke()
                        }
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
                    spacing: 7
                    Column {
                        spacing: 2
                        Text { text: qsTr("Focus session"); color: "white"; font.pixelSize: 12; font.weight: Font.DemiBold }
                        Text { text: qsTr("25 minute timer"); color: Qt.rgba(1, 1, 1, 0.42); font.pixelSize: 9; font.weight: Font.Medium }
                    }
                    // Drawings of the pause and restart buttons; they do nothing.
                    Row {
                        spacing: 7
                        Rectangle {
                            width: 27; height: 27; radius: 13.5
                            color: Qt.rgba(0.2, 0.52, 1.0, 1)
                            Row {
                                anchors.centerIn: parent
                                spacing: 2
                                Rectangle { width: 2.5; height: 9; radius: 1; color: "white" }
                                Rectangle { width: 2.5; height: 9; radius: 1; color: "white" }
                            }
                        }
                        Rectangle {
                            width: 27; height: 27; radius: 13.5
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Canvas {
                                anchors.centerIn: parent
                                width: 11; height: 11
                                onPaint: {
                                    const c = getContext("2d")
                                    c.reset()
                                    c.strokeStyle = "white"
                                    c.lineWidth = 1.8
                                    c.lineCap = "round"
                                    c.beginPath()
                                    c.arc(5.5, 5.5, 4, -Math.PI * 0.6, Math.PI * 1.2)
                                    c.stroke()
                                    c.fillStyle = "white"
                                    c.beginPath()
                                    c.moveTo(0.2, 0.6); c.lineTo(4.6, 0.6); c.lineTo(1.2, 4.4)
                                    c.closePath()
                                    c.fill()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
