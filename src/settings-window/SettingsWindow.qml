import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.SettingsWindow

// The settings window: a toolbar of panes over the panes. A pane is built when it is
// first shown, or in the background shortly after the window's first frame, and kept.
ApplicationWindow {
    id: window

    // [{identifier, title, symbol, description, view}], from C++.
    required property var panes
    required property SettingsEnvironment env
    property int currentIndex: 0
    // Set by the window's owner once the first frame is on screen: the other panes then
    // warm up one by one.
    property bool firstFrameShown: false
    readonly property Item currentPane: {
        // The count makes this follow the loaders' making; `item` their loading.
        const loader = paneLoaders.count > currentIndex ? paneLoaders.itemAt(currentIndex) : null
        return loader ? loader.item : null
    }

    // The size the current pane asks for; the owner resizes the window to it once the pane's
    // first frame is out, so a switch shows the pane without waiting for the window manager.
    readonly property size paneSize: Qt.size(currentPane ? Math.max(currentPane.implicitWidth, 610) : 610,
                                             (header.visible ? header.implicitHeight : 0)
                                             + (currentPane ? currentPane.implicitHeight : 400))
    minimumWidth: 320
    minimumHeight: 200
    title: panes.length > 0 ? panes[currentIndex].title : ""

    onCurrentIndexChanged: kept.select(currentIndex)
    Component.onCompleted: kept.select(currentIndex)

    KeptAliveTabsController {
        id: kept
        count: window.panes.length
        scheduler: window.env ? window.env.scheduler : null
        warmsUp: window.firstFrameShown
    }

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
            id: paneLoaders
            model: window.panes
            Loader {
                required property var modelData
                required property int index
                readonly property bool current: index === window.currentIndex
                objectName: "pane_" + modelData.identifier
                active: kept.built[index]
                asynchronous: !current && kept.warming[index]
                opacity: current ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 180 } }
                Component.onCompleted: setSource(modelData.view, { env: window.env })
            }
        }
    }
}
