import QtQuick
import QtQuick.Controls.Fusion

// A row of tab buttons over a framed content area. It shows `selection` as the selected
// tab (an index outside the titles leaves the selection as it was) and asks for another
// through `activated`; it never selects by itself what its owner did not accept.
Item {
    id: root

    property int selection: 0
    property var titles: []
    readonly property real barHeight: bar.height

    signal activated(int index)

    function showSelection() {
        if (selection >= 0 && selection < titles.length && bar.currentIndex !== selection)
            bar.currentIndex = selection
    }

    implicitWidth: Math.max(bar.implicitWidth, 200)
    implicitHeight: bar.implicitHeight + 60
    onSelectionChanged: showSelection()
    onTitlesChanged: showSelection()
    Component.onCompleted: showSelection()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: bar.height - 1
        radius: 3
        color: "transparent"
        border.color: bar.palette.mid
    }

    TabBar {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: root.titles
            TabButton {
                required property string modelData
                required property int index
                objectName: "tabButton_" + index
                text: modelData
                width: implicitWidth
                onClicked: {
                    if (index !== root.selection)
                        root.activated(index)
                    // Back to what the owner holds when it did not take the click.
                    Qt.callLater(root.showSelection)
                }
            }
        }
    }
}
