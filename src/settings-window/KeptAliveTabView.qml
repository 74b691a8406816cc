import QtQuick
import QtQuick.Layouts
import Tarvik.SettingsWindow

// Tabs whose content is built once and kept: switching only shows one tab and hides the
// others, so state inside a tab survives. After the first selection the other tabs are
// built in the background one by one; a tab still warming up cannot be seen or clicked.
// `tabs`: [{ title, systemImage, content: Component }], in display order.
Item {
    id: root

    property int selection: 0
    property var tabs: []
    property real contentWidth: 580
    property QtObject scheduler
    readonly property alias controller: kept

    implicitWidth: contentWidth + 6
    implicitHeight: 300

    KeptAliveTabsController {
        id: kept
        count: root.tabs.length
        scheduler: root.scheduler
        live: root.Window.window !== null
    }

    onSelectionChanged: kept.select(selection)
    Component.onCompleted: kept.select(selection)

    SystemTabChrome {
        id: chrome
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.contentWidth + 6
        height: parent.height
        selection: kept.rowIndex(root.selection)
        titles: root.tabs.map(tab => tab.title)
        onActivated: index => root.selection = index
    }

    StackLayout {
        anchors.fill: chrome
        anchors.topMargin: 30
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        anchors.bottomMargin: 3
        currentIndex: kept.selected

        Repeater {
            model: kept.count
            Loader {
                required property int index
                objectName: "tab_" + index
                active: kept.built[index]
                asynchronous: kept.warming[index]
                sourceComponent: root.tabs[index].content
            }
        }
    }
}
