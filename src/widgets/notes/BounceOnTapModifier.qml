import QtQuick

// Stand-in for the glass button kit's bounce: each change of `trigger` bounces the
// content once, unless reduced motion is asked for.
Item {
    id: root
    property var trigger
    property bool reduceMotion: false
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    onTriggerChanged: if (!reduceMotion) bounce.restart()

    Item {
        id: holder
        anchors.fill: parent
        transformOrigin: Item.Center
    }
    SequentialAnimation {
        id: bounce
        NumberAnimation { target: holder; property: "scale"; to: 1.2; duration: 90; easing.type: Easing.OutQuad }
        NumberAnimation { target: holder; property: "scale"; to: 1.0; duration: 160; easing.type: Easing.OutBack }
    }
}
