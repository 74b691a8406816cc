import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit.Motion

// Content that comes and goes by growing from three quarters of its size about its centre,
// fading in and sharpening out of a blur; inactive, it lies below its siblings.
Item {
    id: root

    default property alias content: holder.data
    property bool isActive: true
    property real blur: 24
    // A spring of the motion library; a short ease-in-out when motion is reduced.
    property string spring: "standardSpring"
    property bool reduceMotion: false

    // 1: shown as is; 0: the inactive state.
    property real progress: isActive ? 1 : 0
    readonly property real shown: Math.max(0, Math.min(progress, 1.2))

    Behavior on progress {
        NumberAnimation {
            duration: root.reduceMotion ? 200 : Springs.duration(root.spring)
            easing: root.reduceMotion ? reduced.easing : Springs.easing(root.spring)
        }
    }
    PropertyAnimation { id: reduced; easing.type: Easing.InOutQuad }

    z: isActive ? 0 : -1
    visible: shown > 0

    Item {
        id: holder
        anchors.fill: parent
        scale: 0.75 + 0.25 * root.shown
        opacity: Math.min(root.shown, 1)
        // Drawn through a layer only while blurred: nothing extra at rest.
        layer.enabled: root.shown < 0.999
        layer.effect: FastBlur {
            radius: root.blur * Math.max(0, 1 - root.shown)
            transparentBorder: true
        }
    }
}
