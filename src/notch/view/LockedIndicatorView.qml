import QtQuick
import Qt.labs.lottieqt
import Qt5Compat.GraphicalEffects
import Tarvik.GlassButtons
import Tarvik.UiKit
import Tarvik.UiKit.Motion
import Tarvik.NotchView

// The open notch's lock badge: a padlock that plays each lock change, a keyboard while the
// panel is typed in. Unlocked and untouched it shows only in a spotlight at the pointer.
Item {
    id: root

    property LockBadge badge: null
    readonly property bool ready: badge !== null
    readonly property color glyphColor: ready && badge.blue ? "#0a84ff" : Assets.nonShockingWhite
    property point mousePos: Qt.point(24, 24)

    width: 48
    height: 48
    // Hits on the 48 pt circle.
    containmentMask: OutsetMask {
        target: root
        cornerRadius: 24
    }

    // Everything the badge draws, before the reveal mask.
    Item {
        id: drawn
        objectName: "lockBadgeDrawn"
        anchors.fill: parent
        visible: root.ready && (!root.badge.masked || root.badge.hovered)
        layer.enabled: root.ready && root.badge.masked
        layer.effect: OpacityMask { maskSource: spot }
        scale: root.ready ? root.badge.pressScale : 1
        Behavior on scale { NumberAnimation { duration: 350; easing.type: Easing.OutBack } }

        // Black at almost nothing keeps the whole square hit-testable.
        Rectangle { anchors.fill: parent; color: Qt.rgba(0, 0, 0, 0.001) }

        // Glass look: a 32 pt glass button showing the press.
        GlassButtonChrome {
            objectName: "lockBadgeGlass"
            anchors.centerIn: parent
            width: 32
            height: 32
            chromeHeight: 32
            pressed: root.ready && root.badge.pressing
            hitShape: false
            active: root.ready && root.badge.glass
            opacity: root.ready ? root.badge.glassBackground : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }

        // Classic look: a glow that shrinks to a ringed disc while engaged.
        Item {
            anchors.fill: parent
            anchors.margins: root.ready ? root.badge.inset : 0
            visible: root.ready && !root.badge.glass
            Behavior on anchors.margins { NumberAnimation { duration: 300; easing.type: Easing.OutBack } }
            RadialGradient {
                anchors.fill: parent
                source: disc
                gradient: Gradient {
                    GradientStop { position: 0.0; color: Qt.rgba(0.25, 0.25, 0.27, root.ready ? root.badge.classicCentre : 0) }
                    GradientStop { position: 0.5; color: Qt.rgba(0.25, 0.25, 0.27, root.ready ? root.badge.classicRim : 0) }
                }
            }
            Rectangle { id: disc; anchors.fill: parent; radius: width / 2; visible: false }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 0.5
                radius: width / 2
                color: "transparent"
                border.width: 0.5
                border.color: Qt.rgba(Assets.nonShockingWhite.r, Assets.nonShockingWhite.g, Assets.nonShockingWhite.b,
                                      root.ready ? root.badge.ring : 0)
            }
        }

        // The glyph, in a 32 pt circle.
        Item {
            id: glyph
            anchors.centerIn: parent
            width: 32
            height: 32
            clip: true
            layer.enabled: root.ready && root.badge.brightness > 0
            layer.effect: BrightnessContrast { brightness: root.ready ? root.badge.brightness : 0 }

            ScaleAndBlurEffect {
                anchors.fill: parent
                isActive: !root.ready || !root.badge.showKeyboardIcon
                blur: 16
                Item {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    opacity: root.ready ? root.badge.glyphOpacity : 0.5
                    LottieAnimation {
                        id: padlock
                        objectName: "padlock"
                        source: "qrc:/tarvik/animations/lock.json"
                        autoPlay: false
                        loops: 1
                        visible: false
                        transformOrigin: Item.TopLeft
                        scale: 16 / Math.max(1, width)
                        onStatusChanged: if (status === LottieAnimation.Ready) root.rest()
                        onFinished: if (root.ready) root.badge.lockPlayEnded(true)
                    }
                    // The animation's own colours count only by their alpha.
                    ColorOverlay {
                        width: padlock.width
                        height: padlock.height
                        transformOrigin: Item.TopLeft
                        scale: padlock.scale
                        source: padlock
                        color: root.glyphColor
                        visible: padlock.status === LottieAnimation.Ready
                    }
                }
            }
            ScaleAndBlurEffect {
                anchors.fill: parent
                isActive: root.ready && root.badge.showKeyboardIcon
                blur: 16
                Image {
                    id: keyboard
                    anchors.centerIn: parent
                    source: "qrc:/tarvik/symbols/keyboard.fill.svg"
                    sourceSize: Qt.size(17, 17)
                    visible: false
                }
                ColorOverlay {
                    anchors.fill: keyboard
                    source: keyboard
                    color: "#0a84ff"
                    opacity: root.ready ? root.badge.glyphOpacity : 1
                }
            }
        }
    }

    // Not engaged: only a spotlight around the pointer shows the badge.
    Item {
        id: spot
        anchors.fill: parent
        visible: false
        RadialGradient {
            x: root.mousePos.x - 36
            y: root.mousePos.y - 36
            width: 72
            height: 72
            gradient: Gradient {
                GradientStop { position: 0.0; color: "white" }
                GradientStop { position: 0.5; color: "transparent" }
            }
        }
    }

    function rest() {
        if (!ready || badge.animateLock)
            return
        padlock.gotoAndStop(badge.locked ? padlock.startFrame : padlock.endFrame)
    }
    Connections {
        target: root.badge
        // Each lock change plays from the old pose to the new one.
        function onAnimateLockChanged() {
            if (!root.badge.animateLock) {
                root.rest()
                return
            }
            if (padlock.status !== LottieAnimation.Ready)
                return
            padlock.direction = root.badge.locked ? LottieAnimation.Reverse : LottieAnimation.Forward
            padlock.gotoAndPlay(root.badge.locked ? padlock.endFrame : padlock.startFrame)
        }
    }

    HoverHandler {
        onPointChanged: root.mousePos = point.position
        onHoveredChanged: if (root.ready) root.badge.hovered = hovered
    }
    BindStatesStyle {
        anchors.fill: parent
        containmentMask: OutsetMask {
            target: root
            cornerRadius: 24
        }
        onPressingWrite: value => { if (root.ready) root.badge.pressing = value }
        onClicked: if (root.ready) root.badge.click()
    }
}
