import QtQuick
import Tarvik.Panel
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// The width guide: a dimension line across the notch, less 12 pt each side, with the
// amount in its middle.
Item {
    id: root
    property real fineTuningValue
    readonly property PanelEnvironment env: Env.environment

    // The handle stands in for the notch on a screen without one.
    readonly property real notchWidth: TopBarRules.spacerWidth(env ? env.notchSize.width : 185,
                                                               TopBarRules.handleSize(env ? env.generalSettings : undefined).width)
    implicitWidth: notchWidth
    implicitHeight: row.implicitHeight + 24

    Row {
        id: row
        // Exactly the notch's width, centred in whatever width the guide is given.
        width: root.notchWidth - 24
        height: label.implicitHeight
        anchors.centerIn: parent
        spacing: 8
        property real armWidth: Math.max(0, (width - label.implicitWidth - 2 * spacing) / 2)
        Behavior on armWidth {
            NumberAnimation {
                duration: Springs.duration("fineTuningSpring")
                easing: Springs.easing("fineTuningSpring")
            }
        }

        Item {
            width: row.armWidth
            height: row.height
            opacity: 0.25
            Rectangle { width: 1; height: 8; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; color: Assets.fineTuningBG }
            Rectangle { height: 1; anchors.left: parent.left; anchors.leftMargin: 1; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; color: Assets.fineTuningBG }
        }
        FineTuningValueLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            value: root.fineTuningValue
        }
        Item {
            width: row.armWidth
            height: row.height
            opacity: 0.25
            Rectangle { height: 1; anchors.left: parent.left; anchors.right: parent.right; anchors.rightMargin: 1; anchors.verticalCenter: parent.verticalCenter; color: Assets.fineTuningBG }
            Rectangle { width: 1; height: 8; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; color: Assets.fineTuningBG }
        }
    }
}
