import QtQuick
import Tarvik.GlassButtons

// Makes its content one glass button of the enclosing glass button group, or of a group of
// its own when none encloses it: the glass grows and leans toward the pointer while
// pressed, a soft light sits under the pointer, and the content moves with the glass.
// The press comes from `pressed`, or when that is undefined from `GlassButtonGroup.pressed`
// set by a button style above. The control's own action runs as before.
Item {
    id: chrome

    property real chromeHeight: height
    property color tint: "transparent"
    property var pressed
    // The control's hit shape becomes the glass outline.
    property bool hitShape: true
    // Undefined: capsule ends.
    property var cornerRadius
    property bool active: true
    // The control whose hit shape the outline sets.
    property Item control: parent
    readonly property bool hovering: button.hovering
    readonly property bool engaged: button.engaged
    readonly property GlassButtonItem button: button
    // The extent of the content, for controls sized by their label.
    readonly property rect contentRect: motion.childrenRect
    default property alias content: motion.data
    signal hoverChange(bool hovering)

    GlassButtonGroupRoot {
        id: ownGroup
        anchors.fill: parent
        hostMode: true
        z: -2
    }

    GlassButtonSkin {
        x: -20
        y: -20
        width: chrome.width + 40
        height: chrome.height + 40
        z: -1
        button: button
        opacity: chrome.active ? 1 : 0
        hoverOpacity: button.hovering && !button.engaged ? 1 : 0
        lightOpacity: button.engaged && button.lightPlaced ? 1 : 0
        Behavior on hoverOpacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Behavior on lightOpacity {
            NumberAnimation { duration: button.engaged ? 120 : 350; easing.type: Easing.OutQuad }
        }
    }

    GlassButtonItem {
        id: button
        anchors.fill: parent
        chromeHeight: chrome.chromeHeight
        tint: chrome.tint
        pressed: chrome.pressed
        cornerRadius: chrome.cornerRadius
        active: chrome.active
        ownRoot: ownGroup
        onHoverChange: hovering => chrome.hoverChange(hovering)
    }

    Item {
        id: motion
        anchors.fill: parent
        transform: Matrix4x4 { matrix: button.contentTransform }
    }

    // Qt hovers items at opacity 0 too: an unseen chrome tracks nothing.
    HoverHandler {
        enabled: chrome.active && chrome.opacity > 0
        onPointChanged: if (hovered) button.hoverAt(point.position)
        onHoveredChanged: hovered ? button.hoverAt(point.position) : button.hoverEnded()
    }

    HitShapeGate {
        id: gate
        shape: chrome
        control: chrome.control
        cornerRadius: chrome.cornerRadius
    }
    Binding {
        target: chrome.control
        property: "containmentMask"
        value: gate
        when: chrome.hitShape && chrome.control !== null
        restoreMode: Binding.RestoreBindingOrValue
    }
}
