import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts

// One element of the picker, as a chip of the strip (200 × 50) or a tile of the preview:
// its symbol and title; a chip carries a switch (switch mode) or "Add" (live mode), a tile
// a remove button. It reports where it is drawn and hides while a ghost flies for it.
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

    implicitWidth: tile ? 100 : 200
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

    Rectangle {
        anchors.fill: parent
        radius: item.tile ? 16 : 12
        color: item.selected ? Qt.rgba(0.25, 0.45, 0.9, 0.35) : item.tile ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0.5, 0.5, 0.5, 0.12)
        border.width: item.selected ? 2 : 1
        border.color: item.selected ? Qt.rgba(0.35, 0.55, 1, 0.9) : Qt.rgba(1, 1, 1, 0.12)
        opacity: item.info && item.info.isAvailable === false ? 0.5 : 1
    }

    // Under the item's own controls, which keep their clicks.
    MouseArea {
        anchors.fill: parent
        enabled: !item.isGhost
        onClicked: if (item.picker) item.picker.select(item.element)
    }

    // Chip form.
    RowLayout {
        visible: !item.tile
        clip: true
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 6
        spacing: 6
        Image {
            source: item.info && item.info.symbol ? "qrc:/tarvik/symbols/" + item.info.symbol + ".svg" : ""
            sourceSize: Qt.size(20, 20)
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        ColumnLayout {
            spacing: 0
            // Only what the icon and the control leave.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Label {
                text: item.info ? item.info.title : item.element
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.Medium
                Layout.fillWidth: true
            }
            Label {
                visible: text.length > 0
                text: !item.info || item.info.isAvailable !== false ? (item.info && item.info.subtitle ? item.info.subtitle : "") : "Soon"
                textFormat: Text.PlainText
                font.pixelSize: 11
                opacity: 0.6
            }
        }
        Switch {
            visible: !item.live
            enabled: !item.disabled && !item.isGhost
            checked: item.isOn
            Accessible.name: item.info ? item.info.title : item.element
            onToggled: item.toggled(checked)
        }
        Button {
            visible: item.live
            padding: 4
            leftPadding: 8
            rightPadding: 8
            implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
            enabled: !item.disabled && !item.isGhost && (!item.info || item.info.isAvailable !== false)
            text: "Add"
            Accessible.name: "Add " + (item.info ? item.info.title : item.element)
            onClicked: item.toggled(true)
        }
    }

    // Tile form.
    Item {
        visible: item.tile
        anchors.fill: parent
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 8
            spacing: 4
            Image {
                source: item.info && item.info.symbol ? "qrc:/tarvik/symbols/" + item.info.symbol + ".svg" : ""
                sourceSize: Qt.size(24, 24)
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: item.info ? item.info.title : item.element
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12
                color: "white"
                Layout.fillWidth: true
            }
        }
        AbstractButton {
            visible: !item.isGhost
            x: parent.width - width - 4
            y: 4
            width: 18
            height: 18
            Accessible.role: Accessible.Button
            Accessible.name: "Remove " + (item.info ? item.info.title : item.element)
            contentItem: Image {
                source: "qrc:/tarvik/symbols/xmark.circle.fill.svg"
                sourceSize: Qt.size(18, 18)
            }
            onClicked: item.toggled(false)
        }
    }
}
