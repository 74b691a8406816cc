import QtQuick
import Tarvik.Nook
import QtQuick.Controls
import Tarvik.Glass
import Tarvik.UiKit as UiKit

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
    // The darkening, title, hint and close button come in together, a moment after the
    // glass and the catalogue.
    EditorSpring {
        id: showEllipseBackground
        session: sheet.session
        on: true
        delay: 0.1
        response: 0.5
        dampingFraction: 0.85
    }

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
            if (t)
                t.closeWidgetEditor()
            if (env)
                env.closeNotch(false, true)
        }
    }

    // The sheet's glass, reaching 25 pt below the bottom edge.
    UserLiquidGlass {
        objectName: "editSheetGlass"
        anchors.fill: parent
        anchors.bottomMargin: -25
        surface: "secondary"
        environment: sheet.environment
        elementHeight: Number.MAX_VALUE
        cornerRadius: 20
    }
    ShaderEffect {
        anchors.fill: parent
        readonly property real strength: showEllipseBackground.value
        fragmentShader: "qrc:/Tarvik/Nook/shaders/sheetShade.frag.qsb"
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
            id: header
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Row {
                objectName: "editSheetTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                opacity: 0.35 * showEllipseBackground.value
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
                opacity: 0.5 * showEllipseBackground.value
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

        // The catalogue, fading out 64 pt toward its top and bottom edges.
        UiKit.FadeOnEdges {
            horizontal: false
            curve: Easing.InQuad
            startLength: 64
            endLength: 64
            width: parent.width
            height: Math.max(0, sheet.height - body.y - header.height - body.spacing)

            Flickable {
                id: catalogue
                objectName: "editCatalogue"
                anchors.fill: parent
                contentHeight: rows.implicitHeight + 128
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator {}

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
                                    anchors.verticalCenter: parent.verticalCenter
                                    session: sheet.session
                                    space: sheet.space
                                    widget: modelData.widget
                                    title: sheet.titles[modelData.widget] || ""
                                    size: Qt.size(modelData.width, sheet.session ? sheet.session.previewHeight() : 125)
                                    inUse: sheet.enabledWidgets.indexOf(modelData.widget) >= 0
                                    isDragging: sheet.session !== null && sheet.session.hasDrag
                                                && sheet.session.draggedWidget === modelData.widget
                                    // Tiles enter and leave one after another, in catalogue order.
                                    delay: modelData.index * 0.075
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
    }

    // The close button, top-trailing: a floating glass button, or a plain faint circle.
    Item {
        objectName: "editCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 32
        width: 32; height: 32
        opacity: 0.75 * showEllipseBackground.value
        ToolTip.visible: closeHover.hovered && opacity > 0
        ToolTip.delay: 600
        ToolTip.text: qsTr("Close widget editor")
        HoverHandler { id: closeHover }

        UiKit.FloatableGlassButton {
            anchors.fill: parent
            visible: sheet.glass
            // Not yet faded in, it takes no click.
            enabled: sheet.glass && parent.opacity > 0
            buttonHeight: 32
            fixedWidth: 32
            horizontalPadding: 0
            hoverEnabled: enabled
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    width: 16; height: 16
                    sourceSize: Qt.size(32, 32)
                    source: "qrc:/tarvik/symbols/xmark.svg"
                }
            }
            onClicked: sheet.close()
        }
        Rectangle {
            anchors.fill: parent
            visible: !sheet.glass
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.12)
            Image {
                anchors.centerIn: parent
                width: 16; height: 16
                sourceSize: Qt.size(32, 32)
                source: "qrc:/tarvik/symbols/xmark.svg"
            }
            MouseArea {
                anchors.fill: parent
                enabled: !sheet.glass && parent.parent.opacity > 0
                onClicked: sheet.close()
            }
        }
    }
}
