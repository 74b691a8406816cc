import QtQuick
import Tarvik.Panel
import Tarvik.NotchView

// The height guide: the amount beside the notch, as tall as the notch.
Item {
    id: root
    property real fineTuningValue
    readonly property PanelEnvironment env: Env.environment

    implicitWidth: 40
    // The handle stands in for the notch on a screen without one; a handle lower than the
    // amount still holds it.
    implicitHeight: Math.max(label.implicitHeight,
                             env && env.notchSize.height > 0 ? env.notchSize.height
                                                             : TopBarRules.handleSize(env ? env.generalSettings : undefined).height)

    FineTuningValueLabel {
        id: label
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        value: root.fineTuningValue
    }
}
