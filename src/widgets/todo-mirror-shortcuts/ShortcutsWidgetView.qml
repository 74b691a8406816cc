import QtQuick
import QtQuick.Controls
import Tarvik.GlassButtons
import Tarvik.TodoMirrorShortcuts

// The Shortcuts widget: up to two rows of buttons that start the chosen applications,
// or an empty state that opens the Nook settings.
Item {
    id: root

    // 0 first, 1 middle, 2 last, 3 single
    property int arrayPosition: 3
    // The panel environment: settings records and the openSettings action.
    property var environment: null
    property alias model: shortcutsModel

    readonly property real widgetsPadding: environment ? environment.nookSettings.widgetsPadding : 12
    readonly property color nonShockingWhite: "#ececf0"
    readonly property color selectedColor: "#5ca0ff"

    width: shortcutsModel.width
    height: shortcutsModel.height

    ShortcutsWidgetModel {
        id: shortcutsModel
        prefs: root.environment ? root.environment.shortcutsWidgetSettings : undefined
        generalSettings: root.environment ? root.environment.generalSettings : undefined
        arrayPosition: root.arrayPosition
        onOpenSettingsRequested: pane => { if (root.environment) root.environment.openSettings(pane) }
    }

    // A Nook that closes hides its page rather than destroying it: each showing lists the
    // applications again, so one installed since the last opening is there.
    onVisibleChanged: if (visible) shortcutsModel.appeared()
    Component.onCompleted: if (visible) shortcutsModel.appeared()

    // All buttons of the widget are one glass button group.
    GlassButtonContainer {
        objectName: "grid"
        visible: !shortcutsModel.showsEmptyState
        x: root.arrayPosition === 0 || root.arrayPosition === 3 ? 0 : root.widgetsPadding
        width: root.width - x - (root.arrayPosition === 2 || root.arrayPosition === 3 ? 0 : root.widgetsPadding)
        height: root.height

        Column {
            spacing: 8
            anchors.fill: parent

            RowView {
                objectName: "topRow"
                width: parent.width
                height: shortcutsModel.rowHeight
                names: shortcutsModel.topRow
                bottomRow: false
                widgetModel: shortcutsModel
                nonShockingWhite: root.nonShockingWhite
                selectedColor: root.selectedColor
            }
            RowView {
                objectName: "bottomRow"
                width: parent.width
                height: shortcutsModel.rowHeight
                names: shortcutsModel.bottomRow
                bottomRow: true
                widgetModel: shortcutsModel
                nonShockingWhite: root.nonShockingWhite
                selectedColor: root.selectedColor
            }
        }
    }

    Column {
        objectName: "emptyState"
        visible: shortcutsModel.showsEmptyState
        anchors.centerIn: parent
        width: root.width - 2 * root.widgetsPadding
        spacing: 6

        SymbolGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "sparkles"; pointSize: 24; opacity: 0.5; color: "white"
        }
        Text {
            width: parent.width
            text: qsTr("Choose your shortcuts in settings.")
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"; opacity: 0.5
            font.pixelSize: 12
        }
        WidgetGlassButtonStyle {
            objectName: "chooseShortcuts"
            Accessible.name: label.text
            anchors.horizontalCenter: parent.horizontalCenter
            buttonHeight: 28
            hugging: true
            Text {
                id: label
                leftPadding: 14
                rightPadding: 14
                height: 28
                text: qsTr("Choose Shortcuts")
                font.pixelSize: 12; font.weight: Font.DemiBold
                color: root.nonShockingWhite
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: shortcutsModel.chooseShortcuts()
        }
    }
}
