import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs

// A swatch of `color` that opens the colour dialog (with opacity); an accepted pick is
// offered through `picked` together with the colour the dialog opened with.
Button {
    id: root

    property color color: "transparent"
    property bool disabled: false
    property string accessibleName

    signal picked(color picked, color shown)

    enabled: !disabled
    implicitWidth: 44
    implicitHeight: 22
    Accessible.name: accessibleName
    onClicked: {
        dialog.shown = root.color
        dialog.selectedColor = root.color
        dialog.open()
    }

    contentItem: Item {
        // A checkerboard under the swatch shows its opacity.
        Grid {
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            columns: Math.ceil(width / 5)
            Repeater {
                model: 40
                Rectangle {
                    required property int index
                    width: 5
                    height: 5
                    color: (index + Math.floor(index / Math.ceil(parent.width / 5))) % 2 ? "#bbb" : "#fff"
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            color: root.color
            border.color: root.palette.mid
            radius: 2
        }
    }

    ColorDialog {
        id: dialog
        property color shown
        title: root.accessibleName
        options: ColorDialog.ShowAlphaChannel
        onAccepted: root.picked(selectedColor, shown)
    }
}
