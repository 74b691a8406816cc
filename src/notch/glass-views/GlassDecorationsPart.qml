import QtQuick
import Tarvik.Notch.Glass

// The bubble's decorations, bound to the surface view that makes them.
GlassDecorations {
    required property Item host
    objectName: "glassDecorations"
    surface: host.surface
    videoGate: host.frameGate
    videoUsesMask: host.videoCutShown
    videoMoving: host.videoMoving
}
