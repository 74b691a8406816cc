import QtQuick
import QtQuick.Controls
import Tarvik.UiKit

Window {
    width: 400; height: 120; visible: true
    QtObject { id: setting; objectName: "setting"; property real value: 0.75 }
    ResetToDefault {
        anchors.fill: parent
        target: setting
        defaultValue: 0.25
        Slider {
            objectName: "slider"
            anchors.centerIn: parent
            width: 300
            from: 0; to: 1
            value: setting.value
            onMoved: setting.value = value
            ResetOnDoubleClick {}
        }
    }
}
