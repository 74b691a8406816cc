import QtQuick
import QtQuick3D
import Qt5Compat.GraphicalEffects
import Tarvik.Mascot

// The neon mascot: 1.15 × smileHeight in layout; its stage, ten times as high and centred,
// draws outside it unclipped and takes no input. `again` is read once; `arrive` fires once,
// when the entrance brings the face into place.
Item {
    id: root

    property real smileHeight: 56
    // The call to action: an item (followed as it moves) or a rectangle in window
    // coordinates; undefined for none.
    property var target
    property bool again: false
    signal arrive()

    readonly property bool hasStage: isFinite(smileHeight) && smileHeight > 0

    implicitWidth: hasStage ? 1.15 * smileHeight : 0
    implicitHeight: implicitWidth
    Accessible.ignored: true

    SmileStage {
        id: stage
        anchors.centerIn: parent
        width: root.hasStage ? 10 * root.smileHeight : 0
        height: width
        smileHeight: root.smileHeight
        target: root.target
        again: root.again
        onArrive: root.arrive()

        // The 3D views: 1640 face units across 4.6 × smileHeight.
        readonly property real viewSide: root.hasStage ? 4.6 * root.smileHeight : 0

        component Camera: PerspectiveCamera {
            position: Qt.vector3d(0, 0, 1162.6127730216303)
            fieldOfView: 70.39124014422049
            clipFar: 5000
        }

        // The wash: a faint violet light behind the face that follows it.
        Image {
            id: washImage
            source: stage.washSource
            visible: false
        }
        ShaderEffect {
            visible: stage.rigged && stage.washOpacity > 0
            x: stage.washFrame.x
            y: stage.washFrame.y
            width: stage.washFrame.width
            height: stage.washFrame.height
            property variant source: washImage
            property variant bloomSource: washImage
            property real strength: stage.washOpacity
            property real bloom: 0
            property vector4d gain: Qt.vector4d(1, 1, 1, 1)
            fragmentShader: "qrc:/Tarvik/Mascot/shaders/additive_glow.frag.qsb"
        }

        // The halo: the cores alone, blurred, bloomed and boosted into a glow.
        View3D {
            id: haloView
            anchors.centerIn: parent
            width: stage.viewSide
            height: stage.viewSide
            visible: stage.rigged && stage.running
            environment: SceneEnvironment {
                backgroundMode: SceneEnvironment.Transparent
                antialiasingMode: SceneEnvironment.NoAA
            }
            camera: haloCamera
            Camera { id: haloCamera }
            SmileSceneTree {
                rig: stage.rig
                coresOnly: true
            }
        }
        ShaderEffectSource {
            id: haloTexture
            sourceItem: haloView
            hideSource: true
            visible: false
        }
        GaussianBlur {
            id: haloBlur
            anchors.fill: haloView
            source: haloTexture
            radius: stage.haloBlurRadius
            samples: Math.min(33, 2 * Math.ceil(stage.haloBlurRadius) + 1)
            transparentBorder: true
            visible: false
        }
        FastBlur {
            id: haloBloom
            anchors.fill: haloView
            source: haloTexture
            radius: stage.haloBloomRadius
            transparentBorder: true
            visible: false
        }
        ShaderEffect {
            anchors.fill: haloView
            visible: stage.rigged && stage.haloOpacity > 0
            property variant source: haloBlur
            property variant bloomSource: haloBloom
            property real strength: stage.haloOpacity
            property real bloom: 0.7
            property vector4d gain: Qt.vector4d(2.375, 2.1, 2.5, 2.5)
            fragmentShader: "qrc:/Tarvik/Mascot/shaders/additive_glow.frag.qsb"
        }

        // The tubes: shells and cores, sharp and multisampled.
        View3D {
            id: tubes
            anchors.centerIn: parent
            width: stage.viewSide
            height: stage.viewSide
            visible: stage.rigged
            environment: SceneEnvironment {
                backgroundMode: SceneEnvironment.Transparent
                antialiasingMode: SceneEnvironment.MSAA
                antialiasingQuality: SceneEnvironment.High
            }
            camera: tubesCamera
            Camera { id: tubesCamera }
            DirectionalLight {
                brightness: 0.15
                eulerRotation: Qt.vector3d(-0.7 * 180 / Math.PI, -0.5 * 180 / Math.PI, 0)
            }
            DirectionalLight {
                brightness: 0.5
                eulerRotation: Qt.vector3d(-0.12 * 180 / Math.PI, -0.08 * 180 / Math.PI, 0)
            }
            SmileSceneTree {
                rig: stage.rig
            }
        }
    }
}
