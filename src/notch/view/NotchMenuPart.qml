import QtQuick
import QtQuick.Controls

// The notch's right-click menu, opened at the pointer. While open, the panel takes the
// pointer over it and is shaped to it.
Item {
    id: part
    required property Item host

    function popup() { menu.popup() }

    Menu {
        id: menu
        objectName: "contextMenu"
        property bool tracked: false
        readonly property Item drawn: background ? background.parent : (contentItem ? contentItem.parent : null)
        function track(open) {
            if (tracked === open || !part.host.env)
                return
            tracked = open
            part.host.env.trackMenu(drawn, open)
        }
        onAboutToShow: track(true)
        onClosed: track(false)

        // Neither item has a submenu or a check mark: the style's arrow and check pictures,
        // recoloured at creation, would leave their originals in the image cache, whose
        // expiry wakes the program 30 s later.
        MenuItem {
            text: "Open Settings"
            arrow: null
            indicator: null
            onTriggered: if (part.host.env) part.host.env.openSettings("")
        }
        MenuItem {
            text: "Quit TARVIK!"
            arrow: null
            indicator: null
            onTriggered: if (part.host.bridge) part.host.bridge.quit()
        }
    }
}
