import QtQuick
import Tarvik.Panel

// The height guide: the amount beside the notch, as tall as the notch.
Item {
    id: root
    property real fineTuningValue
    readonly property PanelEnvironment env: Env.environment

    implicitWidth: 40
    implicitHeight: env ? env.notchSize.height : 32

    FineTuningValueLabel {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        value: root.fineTuningValue
    }
}
