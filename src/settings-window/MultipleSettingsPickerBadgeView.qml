import QtQuick
import QtQuick.Controls.Fusion
import Tarvik.Glass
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

    onCountChanged: {
        if (content === "count" && !GlassEnvironment.reduceMotion)
            wiggle.restart()
    }

    // A capsule of the thin material with a faint white rim; the material follows the
    // desktop's accessibility looks as every glass surface does.
    LiquidGlassBackdrop {
        objectName: "badgeGlass"
        anchors.fill: parent
        cornerRadius: height / 2
        nativeEnabled: false
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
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
            id: countSymbol
            objectName: "badgeCountSymbol"
            visible: badge.content === "count"
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/tarvik/symbols/rectangle.portrait.arrowtriangle.2.outward.svg"
            sourceSize: Qt.size(32, 32)
            width: 11 + 1.5 * badge.t
            height: 11 + 2 * badge.t
            fillMode: Image.PreserveAspectFit
            // One clockwise wiggle per new count, played once.
            SequentialAnimation {
                id: wiggle
                objectName: "badgeWiggle"
                NumberAnimation { target: countSymbol; property: "rotation"; to: 14; duration: 90; easing.type: Easing.OutQuad }
                NumberAnimation { target: countSymbol; property: "rotation"; to: -9; duration: 120; easing.type: Easing.InOutQuad }
                NumberAnimation { target: countSymbol; property: "rotation"; to: 0; duration: 140; easing.type: Easing.OutQuad }
            }
        }
        Text {
            objectName: "badgeText"
            visible: badge.content !== "count"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
            anchors.verticalCenter: parent.verticalCenter
            text: badge.content === "soon" ? "Soon" : badge.text
            textFormat: Text.PlainText
            color: "white"
            font: PickerBadges.font(10)
        }
        // The larger digits take only the nominal room, their cap height centred where
        // the line box was.
        Item {
            visible: badge.content === "count"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: Math.max(0, number.implicitWidth - badge.room.width)
            implicitHeight: Math.max(0, number.implicitHeight - badge.room.height)
            RollingNumber {
                id: number
                objectName: "badgeNumber"
                Accessible.role: Accessible.StaticText
                Accessible.name: String(badge.count)
                Accessible.ignored: !parent.visible
                x: -badge.room.width / 2
                y: -badge.room.height / 2 + PickerBadges.digitsOffset(badge.base + 1.5)
                value: badge.count
                font: PickerBadges.font(badge.base + 1.5)
                animated: !GlassEnvironment.reduceMotion
            }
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

    // A whole number whose changed digits roll: up for a larger number, down for a smaller.
    component RollingNumber: Row {
        id: rolling

        property int value
        property font font
        property bool animated: true
        readonly property string digits: String(value)
        // The number the digits last settled on, taken after the change has rolled out.
        property int settled: 0

        Component.onCompleted: settled = value
        onValueChanged: Qt.callLater(() => rolling.settled = rolling.value)

        Repeater {
            model: rolling.digits.length
            delegate: Item {
                id: cell
                required property int index
                readonly property string digit: rolling.digits.charAt(index)
                property string current
                property string previous
                property real direction: 1
                property real progress: 1

                implicitWidth: incoming.implicitWidth
                implicitHeight: incoming.implicitHeight
                clip: progress < 1

                // A new cell takes its digit without rolling.
                Component.onCompleted: current = digit
                onDigitChanged: {
                    if (current === "" || digit === current) {
                        current = digit
                        return
                    }
                    previous = current
                    current = digit
                    direction = rolling.value >= rolling.settled ? 1 : -1
                    if (rolling.animated)
                        roll.restart()
                }
                NumberAnimation {
                    id: roll
                    target: cell
                    property: "progress"
                    from: 0
                    to: 1
                    duration: 350
                    easing.type: Easing.OutCubic
                }

                Text {
                    visible: cell.progress < 1
                    y: -cell.direction * cell.progress * cell.height
                    opacity: 1 - cell.progress
                    text: cell.previous
                    textFormat: Text.PlainText
                    font: rolling.font
                    color: "white"
                }
                Text {
                    id: incoming
                    y: cell.direction * (1 - cell.progress) * cell.height
                    opacity: cell.progress
                    text: cell.current
                    textFormat: Text.PlainText
                    font: rolling.font
                    color: "white"
                }
            }
        }
    }
}
