import QtQuick
import Tarvik.Media
import Tarvik.Notch.Glass
import Tarvik.UiKit as UiKit

// The surface of the notch itself: the classic outline with its shadow, or the glass stack
// (glass, decorations) following one presented pose, under the introduction's ink veil.
Item {
    id: root

    property NotchSurface surface: null
    // Used as a mask: always the classic outline.
    property bool isMask: false
    readonly property bool classic: surface === null || surface.classicFor(isMask)
    // For the video's part.
    readonly property NotchBackdropVideo backdropVideo: backdrop
    readonly property VideoFrameGate frameGate: videoGate
    // For the shadows' parts.
    readonly property Item classicOutline: classicShape
    readonly property Item inkVeilOutline: inkVeil
    // For the decorations' part.
    readonly property bool videoCutShown: videoCut.visible
    // The video moves while it plays and shows, until the glow goes with the panel.
    readonly property bool videoMoving: backdrop.player !== null && surface !== null && surface.pose > 0
                                        && surface.glowActive && backdrop.playing

    NotchSurfaceShape {
        id: classicShape
        objectName: "classicNotch"
        anchors.fill: parent
        visible: root.classic
        surface: root.surface
        role: NotchSurfaceShape.Classic
    }
    // The shadows are made from files of their own when first cast: the glass look casts
    // neither, and their blur would be compiled with the notch.
    Loader {
        anchors.fill: classicShape
        active: root.classic && root.surface !== null && root.surface.shadowOpacity > 0
        z: -1
        Component.onCompleted: setSource("ClassicShadowPart.qml", {host: root})
    }

    Item {
        id: glassStack
        objectName: "glassStack"
        anchors.fill: parent
        visible: !root.classic
        opacity: root.surface ? root.surface.glassFade : 1

        // The video's frames wait for the panel's one tick.
        VideoFrameGate { id: videoGate }
        NotchBackdropVideo {
            id: backdrop
            // Only glass that lets what lies beneath through shows the video; under the public
            // glass's material it would play unseen.
            surface: root.classic || !background.showsBeneath ? null : root.surface
        }
        // The wallpaper video under the glass, cut to the bubble by the decorations' mask,
        // fading in as it opens. Carried by the pull as the bubble is; the cut is made after
        // the warp, where the bubble is.
        Item {
            id: videoCut
            anchors.fill: parent
            visible: videoLoader.wanted && (root.surface ? root.surface.pose : 0) > 0
            layer.enabled: visible
            layer.effect: ShaderEffect {
                property var maskSource: decorations.item ? decorations.item.insetMask : null
                fragmentShader: "qrc:/Tarvik/Media/shaders/contourMask.frag.qsb"
            }
            // Made from a file of its own when a video first shows, and gone with its player:
            // a notch that never shows one loads no video modules.
            UiKit.PartLoader {
                id: videoLoader
                objectName: "notchBackdropVideo"
                anchors.fill: parent
                part: Qt.resolvedUrl("NotchVideoPart.qml")
                host: root
                wanted: backdrop.player !== null
                keep: false
                // (The pose and the pull name what the warp follows.)
                transform: Matrix4x4 {
                    matrix: root.surface
                            ? (root.surface.pose, root.surface.pull,
                               root.surface.videoWarpMatrix(Qt.size(videoLoader.width, videoLoader.height)))
                            : Qt.matrix4x4()
                }
            }
        }
        LiquidGlassNotchBackground {
            id: background
            objectName: "liquidGlassNotchBackground"
            anchors.fill: parent
            surface: root.surface
        }
        // The decorations are made the first time the bubble opens, and stay: nothing of
        // them shows under the closed black bubble.
        UiKit.PartLoader {
            id: decorations
            anchors.fill: parent
            part: Qt.resolvedUrl("GlassDecorationsPart.qml")
            host: root
            wanted: root.surface !== null && root.surface.pose > 0
            visible: wanted && !background.blackOnBead
        }
    }

    // The veil's shadow deepens with its ink, so the classic outline casts one and the bubble
    // it melts into none; made only while there is one to draw. Under the veil, over the glass.
    Loader {
        objectName: "inkVeilShadow"
        anchors.fill: inkVeil
        active: inkVeil.visible && root.surface.veilShadowOpacity > 0
        Component.onCompleted: setSource("InkVeilShadowPart.qml", {host: root})
    }
    NotchSurfaceShape {
        id: inkVeil
        objectName: "inkVeil"
        anchors.fill: parent
        visible: !root.classic && root.surface !== null && root.surface.veilShown
        surface: root.surface
        role: NotchSurfaceShape.InkVeil
    }
}
