import QtQuick
import Tarvik.SettingsWindow

// The Nook: a General tab and the widgets to customise, kept alive.
InnerTabsPane {
    tabsHeight: 625
    tabs: [
        { title: "General", systemImage: "gear", content: generalTab },
        { title: "Customize widgets", systemImage: "square.stack", content: widgetsTab }
    ]

    Component {
        id: generalTab
        PlaceholderPane { title: "General" }
    }
    Component {
        id: widgetsTab
        PlaceholderPane { title: "Customize widgets" }
    }
}
