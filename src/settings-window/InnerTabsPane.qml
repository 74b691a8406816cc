import QtQuick
import Tarvik.SettingsWindow

// A pane of kept-alive tabs that takes the settings window's inner-tab request when it
// comes on screen, and while it is on screen: a request for a tab it has selects that tab;
// any request is cleared once seen.
Item {
    id: pane

    property SettingsEnvironment env
    property alias tabs: tabView.tabs
    property alias selectedTab: tabView.selection
    property real tabsHeight: 600
    readonly property alias tabView: tabView

    function takeRequest() {
        if (!env)
            return
        const index = env.takeInnerTab(tabView.tabs.length)
        if (index >= 0)
            selectedTab = index
    }

    implicitWidth: tabView.implicitWidth + 24
    implicitHeight: tabsHeight + 24

    KeptAliveTabView {
        id: tabView
        x: 12
        y: 12
        height: pane.tabsHeight
        contentWidth: 580
        scheduler: pane.env ? pane.env.scheduler : null
    }

    PanePresence {
        id: presence
        onAppeared: pane.takeRequest()
    }

    Connections {
        target: pane.env ? pane.env.innerPath : null
        enabled: presence.shown
        function onTabIndexChanged() { pane.takeRequest() }
    }
}
