import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The settings window: a toolbar of panes over the panes themselves, all kept alive.
ApplicationWindow {
    id: window

    // [{identifier, title, symbol, description, view}], from C++.
    required property var panes
    property int currentIndex: 0

    width: 720
    height: 520
    minimumWidth: 320
    minimumHeight: 200
    title: panes.length > 0 ? panes[currentIndex].title : ""

    // The main menu's shortcuts live on our own windows.
    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: window.close()
    }

    header: ToolBar {
        visible: window.panes.length > 1
        RowLayout {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2
            Repeater {
                model: window.panes
                ToolButton {
                    required property var modelData
                    required property int index
                    objectName: "paneButton_" + modelData.identifier
                    checkable: true
                    checked: index === window.currentIndex
                    display: AbstractButton.TextUnderIcon
                    text: modelData.title
                    icon.source: "qrc:/tarvik/symbols/" + modelData.symbol + ".svg"
                    icon.width: 22
                    icon.height: 22
                    Accessible.description: modelData.description
                    onClicked: window.currentIndex = index
                }
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: window.currentIndex
        Repeater {
            model: window.panes
            Loader {
                required property var modelData
                required property int index
                objectName: "pane_" + modelData.identifier
                source: modelData.view
                opacity: index === window.currentIndex ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 180 } }
            }
        }
    }
}
