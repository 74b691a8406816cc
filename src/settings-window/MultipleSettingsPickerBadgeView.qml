import QtQuick
import QtQuick.Controls.Fusion
import Tarvik.SettingsWindow

// A small capsule hung on a picker item's corner: a widget's grid width beside its symbol
// ("count"), a short text, "Soon", or a symbol (the remove button's "xmark"). A count grows
// with its item's morph toward the tile and keeps its footprint while its digits change.
Item {
    id: badge

    // "count", "text", "soon" or "symbol".
    property string content: "count"
    property int count: 0
    property string text
    property string symbol
    property bool interactive: false
    property real badgeScale: 1
    property real tileProgress: 0

    readonly property real s: content === "count" || content === "symbol" ? badgeScale : 1
    readonly property real t: content === "count" ? Math.max(0, Math.min(1, tileProgress)) : 0
    readonly property real leftPad: content === "count" ? 5 * s : content === "symbol" ? 0 : 7
    readonly property real rightPad: content === "count" ? 7 * s : content === "symbol" ? 0 : 7
    readonly property real topPad: content === "count" ? 2.5 * s : content === "soon" ? 3 : content === "symbol" ? 0 : 2.5
    readonly property real bottomPad: content === "count" ? 3.5 * s : content === "soon" ? 3 : content === "symbol" ? 0 : 3.5
    // The count's digits are set 1.5 pt larger in the room of the nominal size.
    readonly property real base: 11 + 2 * t
    readonly property size room: content === "count" ? PickerBadges.overflow(count, base) : Qt.size(0, 0)

    implicitWidth: (content === "symbol" ? 18 * s : body.implicitWidth) + leftPad + rightPad
    implicitHeight: (content === "symbol" ? 18 * s : body.implicitHeight) + topPad + bottomPad
    Behavior on implicitWidth { SpringAnimation { spring: 4; damping: 0.55; epsilon: 0.25 } }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0.16, 0.16, 0.18, 0.72)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    Row {
        id: body
        visible: badge.content !== "symbol"
        x: badge.leftPad
        y: badge.topPad
        spacing: 2.25 * badge.s
        Image {
            visible: badge.content === "count"
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/tarvik/symbols/rectangle.portrait.arrowtriangle.2.outward.svg"
            sourceSize: Qt.size(32, 32)
            width: 11 + 1.5 * badge.t
            height: 11 + 2 * badge.t
            fillMode: Image.PreserveAspectFit
        }
        Text {
            objectName: "badgeText"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            text: badge.content === "count" ? String(badge.count) : badge.content === "soon" ? "Soon" : badge.text
            textFormat: Text.PlainText
            color: "white"
            font: badge.content === "count" ? PickerBadges.font(badge.base + 1.5) : PickerBadges.font(10)
            // The larger digits take only the nominal room.
            leftPadding: -badge.room.width / 2
            rightPadding: -badge.room.width / 2
            topPadding: -badge.room.height / 2
            bottomPadding: -badge.room.height / 2
        }
    }

    Image {
        visible: badge.content === "symbol"
        anchors.centerIn: parent
        source: badge.symbol.length > 0 ? "qrc:/tarvik/symbols/" + badge.symbol + ".svg" : ""
        sourceSize: Qt.size(8 * badge.s * 2, 8 * badge.s * 2)
        width: 8 * badge.s
        height: 8 * badge.s
    }
}
