import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Tarvik.LiveActivities
import Tarvik.SettingsWindow
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Qt5Compat.GraphicalEffects

// One element of the picker, morphing between a chip of the strip (icon square, title,
// control) and a tile of the preview (icon over a centred title): a chip carries a switch
// (switch mode) or "Add" (live mode), a tile a remove button; a badge tells a widget's grid
// width or "Soon". It reports where it is drawn and hides while a ghost flies for it.
Item {
    id: item

    required property string element
    required property var info // the element's metaInfo
    property bool tile: false
    property bool selected: false
    property bool disabled: false
    property bool isGhost: false
    property bool live: false
    property bool isOn: false
    // The picker's state and actions (EnableOrderPicker); null for a ghost's own reports.
    property QtObject picker
    // The item the frames are measured in.
    property Item space

    signal toggled(bool on)

    // The switch's write: the Bluetooth activity asks for access before it turns on.
    function switchTo(on) {
        if (on && !item.live && item.element === "bluetoothDevice")
            bluetoothFlow.switchOn()
        else
            item.toggled(on)
    }

    BluetoothSwitchFlow {
        id: bluetoothFlow
        manager: item.element === "bluetoothDevice" ? LiveActivities.bluetoothManager : null
        onFinished: (on, alert) => {
            if (on)
                item.toggled(true)
            else if (alert)
                permissionAlert.active = true
        }
    }

    Loader {
        id: permissionAlert
        active: false
        sourceComponent: Dialog {
            objectName: "bluetoothPermissionAlert"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            visible: true
            title: "Bluetooth Permission Required"
            onClosed: permissionAlert.active = false
            Label {
                text: "Please enable Bluetooth permission in System Settings to use this feature."
                wrapMode: Text.WordWrap
                width: 300
            }
            footer: DialogButtonBox {
                // This system has no privacy pane to open: the button only dismisses.
                Button { text: "System Settings"; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
                Button { text: "Cancel"; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            }
        }
    }

    // 0: chip, 1: tile; a ghost's change of form morphs with the picker's spring.
    property real progress: tile ? 1 : 0
    Behavior on progress {
        enabled: item.isGhost
        NumberAnimation { duration: Springs.duration("pickerSpring"); easing: Springs.easing("pickerSpring") }
    }
    readonly property real chipShown: PickerGeometry.chipVisibility(progress)
    readonly property real tileShown: PickerGeometry.tileVisibility(progress)
    readonly property bool available: !info || info.isAvailable !== false
    readonly property string title: info ? info.title : element
    readonly property var place: PickerGeometry.morphLayout(width, height, titleText.implicitWidth, titleText.implicitHeight,
                                                            control.implicitHeight, progress)
    // Badge: "Soon", a grid width, or a subtitle; none for the live activities.
    readonly property string badgeContent: !available ? "soon"
                                           : info && info.gridWidth !== undefined && info.gridWidth !== null ? "count"
                                           : info && info.subtitle ? "text" : ""

    // A chip asks for its icon, gaps and the wider of title and control.
    implicitWidth: tile ? 100 : 66 + Math.max(titleText.implicitWidth, control.implicitWidth)
    implicitHeight: tile ? 100 : 50
    opacity: !isGhost && picker && picker.flying.indexOf(element) >= 0 ? 0 : 1

    function report() {
        if (isGhost || !picker || !space || width <= 0)
            return
        const r = item.mapToItem(space, 0, 0, width, height)
        picker.report(element, tile, r)
    }
    onXChanged: report()
    onYChanged: report()
    onWidthChanged: report()
    onHeightChanged: report()
    Component.onCompleted: report()

    // The fill: a tile is blue when selected; a chip takes a tint of the window's colour.
    Rectangle {
        anchors.fill: parent
        radius: item.tile ? 12 : 16
        color: {
            if (item.tile)
                return item.selected ? "#0a84ff" : Assets.selected
            const base = Qt.tint(palette.window, Qt.rgba(0, 0, 0, 0.03))
            return item.selected ? Qt.tint(base, Qt.rgba(0.04, 0.52, 1, 0.5)) : Qt.tint(base, Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.04))
        }
        opacity: item.available ? 1 : 0.5
    }

    // Under the item's own controls, which keep their clicks: a click anywhere selects.
    MouseArea {
        anchors.fill: parent
        enabled: !item.isGhost && item.available
        onClicked: if (item.picker) item.picker.select(item.element)
    }

    Item {
        id: content
        anchors.fill: parent
        opacity: item.available ? 1 : 0.5
        enabled: item.available

        // The icon's square belongs to the chip: blue, or light when selected.
        Rectangle {
            objectName: "iconSquare"
            x: item.place.iconX - width / 2
            y: item.place.iconY - height / 2
            width: item.place.iconSize
            height: width
            radius: 9 - item.progress
            color: item.selected ? Assets.nonShockingWhite : "#0a84ff"
            opacity: item.chipShown
            scale: 0.75 + 0.25 * item.chipShown
        }
        Image {
            id: icon
            x: item.place.iconX - width / 2
            y: item.place.iconY - height / 2
            width: item.place.iconSize * 0.55
            height: width
            source: item.info && item.info.symbol ? "qrc:/tarvik/symbols/" + item.info.symbol + ".svg" : ""
            sourceSize: Qt.size(32, 32)
            visible: !iconTint.visible
        }
        // On the selected chip's light square the icon turns blue, back to light as a tile.
        ColorOverlay {
            id: iconTint
            visible: item.selected && item.progress < 1
            anchors.fill: icon
            source: icon
            color: Qt.rgba(0.04 + item.progress * 0.88, 0.52 + item.progress * 0.4, 1 - item.progress * 0.06, 1)
        }
        Text {
            id: titleText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            x: item.place.titleX - width / 2
            y: item.place.titleY - height / 2
            width: item.place.titleWidth
            text: item.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: item.progress > 0.5 ? Text.AlignHCenter : Text.AlignLeft
            font.pixelSize: 12
            font.weight: Font.Medium
            minimumPixelSize: 9
            fontSizeMode: Text.HorizontalFit
            color: {
                const from = item.selected ? Assets.nonShockingWhite : palette.windowText
                const to = Assets.nonShockingWhite
                const f = Math.max(0, Math.min(1, item.progress))
                return Qt.rgba(from.r + f * (to.r - from.r), from.g + f * (to.g - from.g), from.b + f * (to.b - from.b), 1)
            }
        }

        // The control: a switch in switch mode, "Add" in live mode; gone toward the tile.
        Item {
            id: control
            x: item.place.controlX
            y: item.place.controlY
            implicitWidth: item.live ? addButton.implicitWidth : toggle.implicitWidth
            implicitHeight: item.live ? addButton.implicitHeight : toggle.implicitHeight
            width: implicitWidth
            height: implicitHeight
            opacity: item.chipShown
            scale: 0.75 + 0.25 * item.chipShown
            enabled: item.chipShown > 0.5
            Switch {
                id: toggle
                visible: !item.live
                padding: 0
                enabled: !item.disabled && !item.isGhost
                checked: item.isOn
                Accessible.name: item.title
                onToggled: {
                    const on = checked
                    // The stored list decides what it shows, also when the write is refused.
                    checked = Qt.binding(() => item.isOn)
                    item.switchTo(on)
                }
            }
            AbstractButton {
                id: addButton
                visible: item.live
                enabled: !item.disabled && !item.isGhost && item.available
                padding: 2
                leftPadding: 6
                rightPadding: 8
                implicitWidth: addRow.implicitWidth + leftPadding + rightPadding
                implicitHeight: addRow.implicitHeight + topPadding + bottomPadding
                Accessible.role: Accessible.Button
                Accessible.name: "Add " + item.title
                background: Rectangle {
                    radius: height / 2
                    color: addButton.down ? "#0060d0" : "#0a84ff"
                }
                contentItem: Row {
                    id: addRow
                    spacing: 2
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/tarvik/symbols/plus.svg"
                        sourceSize: Qt.size(16, 16)
                        width: 8
                        height: 8
                    }
                    Text {
                        text: "Add"
                        color: "white"
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                }
                onClicked: item.toggled(true)
            }
        }
    }

    // The grid width, "Soon" or a subtitle, hung on the bottom-trailing corner, growing with
    // the morph; fully opaque even on an unavailable element.
    MultipleSettingsPickerBadgeView {
        objectName: "infoBadge"
        visible: item.badgeContent.length > 0
        content: item.badgeContent
        count: item.info && item.info.gridWidth ? item.info.gridWidth : 0
        text: item.info && item.info.subtitle ? item.info.subtitle : ""
        tileProgress: item.progress
        badgeScale: 1 + 0.25 * item.progress
        x: item.width - width + 6
        y: item.height - height + 6 + 6 * item.progress
    }

    // The remove button straddles a tile's top-leading corner.
    AbstractButton {
        visible: item.live && !item.isGhost && item.tileShown > 0
        enabled: item.tileShown > 0.5 && !item.disabled
        opacity: item.tileShown
        scale: 0.75 + 0.25 * item.tileShown
        x: -6
        y: -6
        implicitWidth: removeBadge.implicitWidth
        implicitHeight: removeBadge.implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: "Remove " + item.title
        contentItem: MultipleSettingsPickerBadgeView {
            id: removeBadge
            content: "symbol"
            symbol: "xmark"
            interactive: true
            badgeScale: 1.25
        }
        onClicked: item.toggled(false)
    }
}
