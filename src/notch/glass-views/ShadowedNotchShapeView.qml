import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.Notch.Glass

// The surface of the notch itself: the classic outline with its shadow, or the glass stack
// (glass, decorations) following one presented pose, under the introduction's ink veil.
Item {
    id: root

    property NotchSurface surface: null
    // Used as a mask: always the classic outline.
    property bool isMask: false
    readonly property bool classic: surface === null || surface.classicFor(isMask)

    NotchSurfaceShape {
        id: classicShape
        objectName: "classicNotch"
        anchors.fill: parent
        visible: root.classic
        surface: root.surface
        role: NotchSurfaceShape.Classic
    }
    Loader {
        anchors.fill: classicShape
        active: root.classic && root.surface !== null && root.surface.shadowOpacity > 0
        z: -1
        sourceComponent: DropShadow {
            source: classicShape
            transparentBorder: true
            color: Qt.rgba(0, 0, 0, root.surface ? root.surface.shadowOpacity : 0)
            radius: root.surface ? root.surface.shadowRadius : 0
            samples: 41
            verticalOffset: root.surface ? root.surface.shadowOffsetY : 0
        }
    }

    Item {
        id: glassStack
        objectName: "glassStack"
        anchors.fill: parent
        visible: !root.classic
        opacity: root.surface ? root.surface.glassFade : 1

        LiquidGlassNotchBackground {
            objectName: "liquidGlassNotchBackground"
            anchors.fill: parent
            surface: root.surface
        }
        GlassDecorations {
            objectName: "glassDecorations"
            anchors.fill: parent
            surface: root.surface
            // Nothing of them shows under the closed black bubble.
            visible: root.surface !== null && root.surface.pose > 0
        }
    }

    NotchSurfaceShape {
        objectName: "inkVeil"
        anchors.fill: parent
        visible: !root.classic && root.surface !== null && root.surface.veilShown
        surface: root.surface
        role: NotchSurfaceShape.InkVeil
    }
}
