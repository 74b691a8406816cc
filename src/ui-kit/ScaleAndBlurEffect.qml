import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// Content that comes and goes by growing from three quarters of its size about `anchor`,
// fading in and sharpening out of a blur of up to `blur`; while not fully shown it lies
// below its siblings. Drive `progress` (1 shown, 0 gone) directly, or set `isActive` and
// let `spring` move it (a short ease-in-out when motion is reduced).
Item {
    id: root

    default property alias content: holder.data
    property bool isActive: true
    property real progress: springProgress
    property real blur: 24
    property point anchor: Qt.point(0.5, 0.5)
    property string spring: "standardSpring"
    // Where coming and going differ: the going's spring, and a wait before coming.
    property string removalSpring: spring
    property int insertionDelay: 0
    property bool reduceMotion: false

    property real springProgress: isActive ? 1 : 0
    readonly property string activeSpring: isActive ? spring : removalSpring
    Behavior on springProgress {
        SequentialAnimation {
            PauseAnimation { duration: root.isActive ? root.insertionDelay : 0 }
            NumberAnimation {
                duration: root.reduceMotion ? 200 : Springs.duration(root.activeSpring)
                easing: root.reduceMotion ? reduced.easing : Springs.easing(root.activeSpring)
            }
        }
    }
    PropertyAnimation { id: reduced; easing.type: Easing.InOutQuad }

    // A spring may overshoot past 1.
    readonly property real shown: Math.max(0, Math.min(progress, 1.2))
    readonly property var present: ViewKit.scaleAndBlurLook(true, blur)
    readonly property var absent: ViewKit.scaleAndBlurLook(false, blur)

    z: !isActive || shown < 1 ? absent.z : present.z
    visible: shown > 0

    Item {
        id: holder
        anchors.fill: parent
        opacity: root.absent.opacity + (root.present.opacity - root.absent.opacity) * Math.min(root.shown, 1)
        transform: Scale {
            origin.x: holder.width * root.anchor.x
            origin.y: holder.height * root.anchor.y
            xScale: root.absent.scale + (root.present.scale - root.absent.scale) * root.shown
            yScale: xScale
        }
        // Drawn through a layer only while blurred and shown: nothing extra at rest, and no
        // blur made for content that has not come yet.
        layer.enabled: root.shown > 0 && root.shown < 0.999 && root.blur > 0
        layer.effect: FastBlur {
            radius: root.absent.blur * Math.max(0, 1 - root.shown)
            transparentBorder: true
        }
    }
}
