import QtQuick
import Tarvik.NotchView

// The open top bar's left side: the tabs.
Item {
    id: part
    required property Item host

    TopBarTabsView {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: part.host.collapsed ? 88 : implicitWidth
        collapsed: part.host.collapsed
        reduceMotion: part.host.controller ? part.host.controller.reduceMotion : false
    }
}
