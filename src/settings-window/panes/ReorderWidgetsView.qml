import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.SettingsWindow

// The enabled widgets in their Nook order, each as wide as its share of the grid, on a
// black panel over the desktop picture; a hovered tile offers to move one place.
Item {
    id: strip

    property string element
    property QtObject picker
    property Item space
    property SettingsEnvironment env
    readonly property var widgets: picker ? picker.localActive : []
    // The grid widths follow the widget records.
    readonly property var widths: {
        void revision
        return widgets.map(w => env ? env.widgetsTotalWidth([w]) : 0)
    }
    property int revision: 0
    readonly property real unit: WidgetReorderRules.unit(widths, 500, 8)

    implicitHeight: 110

    Repeater {
        model: ["calendarWidgetSettings", "mediaWidgetSettings", "mirrorWidgetSettings", "shortcutsWidgetSettings",
                "notesWidgetSettings", "quickAppsWidgetSettings", "todoListWidgetSettings", "timerWidgetSettings"]
        Item {
            required property string modelData
            Connections {
                target: strip.env ? strip.env.binding(modelData) : null
                function onValueChanged() { strip.revision++ }
            }
        }
    }

    ActualSizeCurrentWallpaperView {
        anchors.fill: parent
        clip: true
        wallpaper: strip.env && strip.env.wallpaper ? strip.env.wallpaper.currentWallpaperUrl : ""
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.margins: 12
        radius: 20
        color: "black"

        Row {
            id: row
            anchors.centerIn: parent
            height: parent.height - 16
            spacing: 8
            // A new order moves with the picker's spring, a new grid width without bounce.
            move: Transition {
                NumberAnimation { properties: "x"; duration: Springs.duration("pickerSpring"); easing: Springs.easing("pickerSpring") }
            }

            Repeater {
                model: strip.widgets
                Item {
                    id: cell
                    required property string modelData
                    required property int index
                    width: strip.unit * (strip.widths[index] || 0)
                    height: row.height
                    Behavior on width { NumberAnimation { duration: Springs.duration("daySnapSpring"); easing: Springs.easing("daySnapSpring") } }

                    HoverHandler { id: hover }

                    MultipleSettingsPickerItemView {
                        anchors.fill: parent
                        element: cell.modelData
                        // The width badge follows the widget's record.
                        info: {
                            void strip.revision
                            return strip.env ? strip.env.metaInfo("nookWidget", cell.modelData) : ({})
                        }
                        tile: true
                        live: true
                        isOn: true
                        selected: strip.picker && strip.picker.selected === cell.modelData
                        picker: strip.picker
                        space: strip.space
                        onToggled: on => strip.picker.setActive(cell.modelData, on)
                    }

                    RowLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        visible: hover.hovered
                        CircleButton {
                            visible: WidgetReorderRules.hasLeft(cell.index, strip.widgets.length)
                            iconName: "arrowshape.left.fill"
                            iconSize: 10
                            fade: true
                            bgColor: Qt.rgba(1, 1, 1, 0.1)
                            Accessible.name: "Move left"
                            onClicked: strip.picker.setActiveList(WidgetReorderRules.moved(strip.widgets, cell.index, -1))
                        }
                        Item { Layout.fillWidth: true }
                        CircleButton {
                            visible: WidgetReorderRules.hasRight(cell.index, strip.widgets.length)
                            iconName: "arrowshape.right.fill"
                            iconSize: 10
                            fade: true
                            bgColor: Qt.rgba(1, 1, 1, 0.1)
                            Accessible.name: "Move right"
                            onClicked: strip.picker.setActiveList(WidgetReorderRules.moved(strip.widgets, cell.index, 1))
                        }
                    }
                }
            }
        }

        Label {
            anchors.centerIn: parent
            visible: strip.widgets.length === 0
            text: "Enable widgets above"
            font.pixelSize: 12
            font.weight: Font.Medium
            opacity: 0.5
        }
    }
}
