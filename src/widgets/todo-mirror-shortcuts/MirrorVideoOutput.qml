import QtQuick
import QtMultimedia

// The mirror's live picture; loaded by address at its first start, so the media module's
// views stay out of the program until a mirror is shown.
VideoOutput {
    id: video

    property bool mirrored: false

    objectName: "video"
    fillMode: VideoOutput.PreserveAspectCrop
    transform: Scale {
        origin.x: video.width / 2
        xScale: video.mirrored ? -1 : 1
    }
}
