import QtQuick
import QtQuick.Controls

// Wraps the control of one setting, `target[targetProperty]`: its context menu offers
// "Reset to default", and a ResetOnDoubleClick inside it resets on a double click. The
// reset writes `defaultValue` even when the setting already holds it. The control fills
// the wrapper, which takes the control's implicit size.
Item {
    id: root

    required property QtObject target
    property string targetProperty: "value"
    required property var defaultValue
    readonly property var sliderReset: function () {
        root.target[root.targetProperty] = root.defaultValue
    }
    default property alias content: holder.data

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0
    baselineOffset: holder.children.length > 0 ? holder.children[0].baselineOffset : 0

    Item {
        id: holder
        anchors.fill: parent
    }

    // Above the control, so a secondary click opens the menu wherever it lands in the frame
    // (a slider would take it for a move); other buttons pass through to the control.
    Item {
        anchors.fill: parent
        TapHandler {
            acceptedButtons: Qt.RightButton
            // Takes the press for itself: the control never sees a secondary click.
            gesturePolicy: TapHandler.WithinBounds
            onTapped: menu.popup()
        }
    }

    Menu {
        id: menu
        objectName: "resetMenu"
        MenuItem {
            objectName: "resetToDefaultItem"
            text: "Reset to default"
            onTriggered: root.sliderReset()
        }
    }
}
