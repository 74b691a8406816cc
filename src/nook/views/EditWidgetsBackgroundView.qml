import QtQuick
import Qt5Compat.GraphicalEffects

// The widget editor behind the notch: a sheet darkened from its top centre with a title,
// a hint, a close button and the catalogue of every widget kind. A tap on the sheet or the
// button leaves the editor; a tile dragged into the Nook adds its widget there.
Item {
    id: sheet
    property var session: null
    property var tarvik: null
    property var environment: null
    property Item space: null
    readonly property bool glass: environment !== null && environment.generalSettings.transluscent === true
    readonly property var enabledWidgets: environment && environment.nookSettings ? environment.nookSettings.enabledWidgets : []
    readonly property bool hiding: session !== null && session.hidingWidgets
    property bool showEllipseBackground: false
    Component.onCompleted: showEllipseBackground = true

    readonly property var titles: ({
        "calendar": qsTr("Calendar"), "media": qsTr("Media Player"), "shortcuts": qsTr("Shortcuts"),
        "mirror": qsTr("Mirror"), "notes": qsTr("Notes"), "quickApps": qsTr("Quick Apps"),
        "todoList": qsTr("To-dos"), "timer": qsTr("Timer")
    })

    function close() { if (session) session.requestClose() }

    Connections {
        target: sheet.session
        function onCloseFinished() {
            const t = sheet.tarvik
            const env = sheet.environment
            if (t) {
                t.isEditing = false
                t.locked = false
            }
            if (env)
                env.closeNotch(false, true)
        }
    }

    // The sheet, reaching 25 pt below the bottom edge.
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -25
        radius: 20
        color: sheet.glass ? Qt.rgba(0.10, 0.10, 0.12, 0.82) : Qt.rgba(0.07, 0.07, 0.08, 0.96)
    }
    RadialGradient {
        anchors.fill: parent
        opacity: sheet.showEllipseBackground ? 1 : 0
        horizontalOffset: 0
        verticalOffset: -height / 2
        horizontalRadius: width * 0.6
        verticalRadius: height
        gradient: Gradient {
            GradientStop { position: 0.15; color: Qt.rgba(0, 0, 0, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0) }
        }
    }

    // A tap anywhere on the sheet closes the editor.
    MouseArea {
        objectName: "editSheetTap"
        anchors.fill: parent
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = false
        onClicked: sheet.close()
    }

    Column {
        id: body
        width: 1128
        anchors.horizontalCenter: parent.horizontalCenter
        y: 238
        spacing: 26

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                opacity: sheet.showEllipseBackground ? 0.35 : 0
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40; height: 40
                    sourceSize: Qt.size(80, 80)
                    source: "qrc:/tarvik/symbols/lamp.desk.fill.svg"
                }
                Text {
                    text: qsTr("Edit widgets")
                    textFormat: Text.PlainText
                    font.pixelSize: 40
                    font.weight: Font.Thin
                    color: "white"
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                opacity: sheet.showEllipseBackground ? 0.5 : 0
                text: qsTr("Drag widgets into the Nook to add or reorder them. Drag them out to remove.")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                width: 1000
                font.pixelSize: 13
                font.weight: Font.Medium
                color: "white"
            }
        }

        Flickable {
            id: catalogue
            objectName: "editCatalogue"
            width: parent.width
            height: Math.max(0, sheet.height - body.y - 120)
            contentHeight: rows.implicitHeight + 128
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                y: 64
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 96
                Repeater {
                    model: sheet.session ? sheet.session.catalogRows() : []
                    Row {
                        required property var modelData
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 96
                        Repeater {
                            model: parent.modelData
                            EditWidgetMockView {
                                required property var modelData
                                session: sheet.session
                                space: sheet.space
                                widget: modelData.widget
                                title: sheet.titles[modelData.widget] || ""
                                size: Qt.size(modelData.width, sheet.session ? sheet.session.previewHeight() : 125)
                                inUse: sheet.enabledWidgets.indexOf(modelData.widget) >= 0
                                isDragging: sheet.session !== null && sheet.session.hasDrag
                                            && sheet.session.draggedWidget === modelData.widget
                                gone: sheet.hiding
                                glass: sheet.glass
                                enabledWidgets: sheet.enabledWidgets
                            }
                        }
                    }
                }
            }
        }
    }

    // The close button, top-trailing.
    Rectangle {
        objectName: "editCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 32
        width: 32; height: 32; radius: 16
        opacity: sheet.showEllipseBackground ? 0.75 : 0
        color: closeArea.containsMouse ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.08)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.12)
        Repeater {
            model: [45, -45]
            Rectangle {
                required property int modelData
                anchors.centerIn: parent
                width: 13; height: 2; radius: 1
                rotation: modelData
                color: "white"
            }
        }
        MouseArea {
            id: closeArea
            anchors.fill: parent
            hoverEnabled: true
            // Not yet faded in, it takes no click.
            enabled: parent.opacity > 0
            onClicked: sheet.close()
        }
    }

}
