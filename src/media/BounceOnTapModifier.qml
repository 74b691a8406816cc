import QtQuick

// Plays a short bounce on its content each time `trigger` changes; still under reduce motion.
Item {
    id: root
    property var trigger
    property bool reduceMotion: false
    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
    onTriggerChanged: {
        if (reduceMotion)
            return
        bounce.restart()
    }
    SequentialAnimation {
        id: bounce
        NumberAnimation { target: body; property: "scale"; to: 1.2; duration: 110; easing.type: Easing.OutQuad }
        NumberAnimation { target: body; property: "scale"; to: 1.0; duration: 220; easing.type: Easing.OutBack }
    }
}
