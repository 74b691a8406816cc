import QtQuick
import Tarvik.SettingsWindow

// A pane's root at the panes' usual width, 610, as high as its content; the turn after
// the pane comes on screen no control keeps the keyboard focus.
Item {
    id: root

    property QtObject scheduler
    default property alias content: holder.data
    readonly property alias presence: presence

    implicitWidth: 610
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Item {
        id: holder
        width: 610
        height: root.implicitHeight
    }

    PanePresence {
        id: presence
        clearsFocus: true
        scheduler: root.scheduler
    }
}
