import QtQuick
import Qt.labs.lottieqt
import Tarvik.Panel
import Tarvik.LiveActivities
import Tarvik.UiKit.Motion

// The update animation: plays once on each entry of the pointer and rests on its first
// frame after a full run. A click starts the update; the whole frame takes the pointer,
// also while the animation is missing.
Item {
    id: root

    property QtObject activities: LiveActivities.activities
    property url source: "qrc:/tarvik/animations/update.json"
    readonly property alias playback: playback

    readonly property PanelEnvironment env: Env.environment

    UpdateButtonPlayback {
        id: playback
    }

    Item {
        anchors.fill: parent
        anchors.margins: 6
        scale: playback.hovered ? 0.9 : 1
        Behavior on scale {
            NumberAnimation { duration: Springs.duration("shrinkSpring"); easing: Springs.easing("shrinkSpring") }
        }

        // A run plays in a player made for it; at rest a still player shows the first frame.
        Loader {
            id: player
            readonly property real side: Math.min(parent.width, parent.height)
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: side
            height: side
            sourceComponent: playback.playing ? running : still
        }
    }

    Component {
        id: still
        LottieAnimation {
            objectName: "updateAnimation"
            source: root.source
            autoPlay: false
            visible: status === LottieAnimation.Ready
            // The player takes the animation's own size; fitted into the frame by scale.
            transformOrigin: Item.TopLeft
            scale: player.side / Math.max(1, width)
        }
    }
    Component {
        id: running
        LottieAnimation {
            objectName: "updateAnimation"
            source: root.source
            autoPlay: false // a run starts on its own frame: see UpdateButtonPlayback.startRun
            Component.onCompleted: if (status === LottieAnimation.Ready) playback.startRun(this)
            loops: 1
            visible: status === LottieAnimation.Ready
            transformOrigin: Item.TopLeft
            scale: player.side / Math.max(1, width)
            onFinished: playback.finished(true)
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: LiveActivities.beginUpdate(root.env ? root.env.welkorManager : null, root.activities)
        onContainsMouseChanged: playback.setHover(containsMouse)
    }
}
