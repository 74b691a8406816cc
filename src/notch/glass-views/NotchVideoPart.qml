import QtQuick
import Tarvik.Media

// The wallpaper video under the notch's glass, fading in as it opens.
AnimatablePoseVideo {
    required property Item host
    pose: host.surface ? host.surface.pose : 0
    player: host.backdropVideo.player
    gate: host.frameGate
    verticalAnchor: host.backdropVideo.verticalAnchor
    isHDR: host.backdropVideo.isHDR
    opacityForPose: function(p) { const x = Math.max(0, Math.min(1, p)); return x * x * (3 - 2 * x) }
}
