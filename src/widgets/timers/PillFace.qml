import QtQuick
import Tarvik.Glass

// The face of the creator's pill: the live lens over the wheels' numbers where the lens
// runs, else a dark capsule with a light rim.
Item {
    id: face

    // A glass module without the flag has no live lens.
    readonly property bool liveLens: GlassEnvironment.liveLensAvailable === true

    Component {
        id: capsuleFace
        Rectangle {
            objectName: "pillCapsuleFace"
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.30)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.25)
        }
    }
    Component {
        id: lensFace
        LiquidLensPill {
            objectName: "pillLensFace"
            cornerRadius: height / 2
        }
    }
    Loader {
        anchors.fill: parent
        sourceComponent: face.liveLens ? lensFace : capsuleFace
    }
}
