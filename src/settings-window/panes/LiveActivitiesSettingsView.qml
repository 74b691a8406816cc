import QtQuick
import Tarvik.SettingsWindow

// Live activities: a General tab and the activities to customise, kept alive.
InnerTabsPane {
    tabsHeight: 642
    tabs: [
        { title: "General", systemImage: "gear", content: generalTab },
        { title: "Customize activities", systemImage: "square.stack", content: customizeTab }
    ]

    Component {
        id: generalTab
        PlaceholderPane { title: "General" }
    }
    Component {
        id: customizeTab
        PlaceholderPane { title: "Customize activities" }
    }
}
