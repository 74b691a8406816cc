import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.GlassButtons
import Tarvik.TodoMirrorShortcuts

// The add control: a glass plus button that grows into the new-task row along one pose.
Item {
    id: root
    property real t: 0
    property var widgetModel
    property var buttonRect: ({x: 0, y: 0, width: 32, height: 32})
    property var rowRect: ({x: 0, y: 0, width: 100, height: 30})
    readonly property var pose: widgetModel ? widgetModel.pose(t, Qt.rect(buttonRect.x, buttonRect.y, buttonRect.width, buttonRect.height),
                                                              Qt.rect(rowRect.x, rowRect.y, rowRect.width, rowRect.height))
                                            : ({})
    readonly property bool isCreating: widgetModel ? widgetModel.isCreating : false

    Item {
        id: shape
        objectName: "shape"
        width: root.pose.width
        height: root.pose.height
        x: root.pose.centerX - width / 2
        y: root.pose.centerY - height / 2
        readonly property real blur: root.pose.blur || 0

        // Blurred through a layer only while the shape travels: nothing extra at either end.
        layer.enabled: blur > 0.05
        layer.effect: FastBlur {
            radius: shape.blur
            transparentBorder: true
        }

        Item {
            objectName: "row"
            width: root.pose.rowLayoutWidth
            height: root.pose.rowLayoutHeight
            anchors.centerIn: parent
            opacity: root.pose.rowOpacity
            transform: Scale {
                origin.x: root.pose.rowLayoutWidth / 2
                origin.y: root.pose.rowLayoutHeight / 2
                xScale: root.pose.width / root.pose.rowLayoutWidth
                yScale: root.pose.height / root.pose.rowLayoutHeight
            }
            TranslucentCardFill { anchors.fill: parent; cornerRadius: 7 }
            // While a task is typed the row takes every press on it: nothing below it
            // (a row it covers) sees the click.
            MouseArea {
                anchors.fill: parent
                enabled: root.isCreating
                acceptedButtons: Qt.AllButtons
            }
            Loader {
                anchors.fill: parent
                active: root.widgetModel && root.widgetModel.showsRowContent
                enabled: root.isCreating
                sourceComponent: TodoCreatorView {
                    progress: root.t
                    isEditing: root.isCreating
                    widgetModel: root.widgetModel
                }
            }
        }

        // A glass button tinted in the accent colour; the press shows in its glass.
        Item {
            objectName: "addButton"
            anchors.fill: parent
            opacity: root.pose.buttonOpacity
            enabled: !root.isCreating
            GlassButtonGroup.pressed: tap.pressed
            Accessible.name: qsTr("New task")
            Accessible.role: Accessible.Button
            Accessible.ignored: root.isCreating
            GlassButtonChrome {
                anchors.fill: parent
                chromeHeight: height
                tint: Qt.rgba(0.36, 0.63, 1, 0.6)
                hitShape: false
                SymbolGlyph {
                    anchors.centerIn: parent
                    name: "plus"; pointSize: 10.5; bold: true; color: "white"
                    rotation: root.pose.rotation
                }
            }
            TapHandler { id: tap; onTapped: root.widgetModel.startCreating() }
        }
    }
}
