import QtQuick
import Tarvik.TodoMirrorShortcuts

Rectangle {
    width: 150; height: 150
    color: "black"
    QtObject {
        id: env
        property QtObject cameraManager: null
        property var nookSettings: ({widgetsPadding: 0})
        property var generalSettings: ({preferRoundButtons: false, transluscent: true})
        property var tarvik: ({isEditing: false})
    }
    property alias env: env
    MirrorWidgetView { objectName: "mirror"; environment: env; arrayPosition: 0; height: 150 }
}
