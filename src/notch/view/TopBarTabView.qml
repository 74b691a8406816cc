import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// One page tab: its symbol and label, dimmed while inactive; its symbol bounces once each
// time the tab becomes active.
Item {
    id: root

    property string icon
    property string label: ""
    property bool active: false
    property bool round: true
    property bool glass: true
    property bool reduceMotion: false
    property int page: 1
    property int bounceTick: 0
    signal tapped()

    readonly property var hitOutset: TopBarRules.tabHitOutset(page)

    implicitWidth: row.implicitWidth + 2 * (round ? 9 : 8)
    implicitHeight: row.implicitHeight + 10
    opacity: active ? 1 : 0.35

    onActiveChanged: if (TopBarRules.tabBounces(active, reduceMotion)) bounceTick += 1
    onBounceTickChanged: bounce.restart()

    // The classic look marks the active tab with its own capsule.
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Assets.selected
        visible: !root.glass
        opacity: root.active ? 1 : 0
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Image {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/tarvik/symbols/" + root.icon + ".svg"
            sourceSize: Qt.size(15, 15)
            // In the label's colour: a symbol may be drawn dark, for the settings window's
            // light toolbar. (The software renderer draws no shader effect.)
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: ColorOverlay { color: Assets.nonShockingWhite }
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: symbol; property: "scale"; to: 1.2; duration: 120; easing.type: Easing.OutQuad }
                NumberAnimation { target: symbol; property: "scale"; to: 1.0; duration: 220; easing.type: Easing.OutBack }
            }
        }
        ScaleAndBlurEffect {
            anchors.verticalCenter: parent.verticalCenter
            isActive: root.label !== ""
            blur: 24
            width: isActive ? text.implicitWidth : 0
            height: text.implicitHeight
            Text {
                id: text
                text: root.label
                textFormat: Text.PlainText
                color: Assets.nonShockingWhite
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
    }

    // The click area reaches beyond the drawn tab by its outsets, edge by edge: the mask
    // decides, so the reach between the two tabs stays 1 pt.
    TapHandler {
        onTapped: root.tapped()
    }
    containmentMask: OutsetMask {
        target: root
        top: root.hitOutset.top
        leading: root.hitOutset.leading
        bottom: root.hitOutset.bottom
        trailing: root.hitOutset.trailing
        cornerRadius: 10
    }
}
