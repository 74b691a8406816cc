import QtQuick
import QtQuick3D
import Tarvik.Mascot

// The mascot's node tree for one view: the head with its face (eyes, mouth, nose) and the
// prop pool, each part a glass shell and a bright core. The halo's tree holds the cores
// only. Every value comes from the rig; each tree has geometry of its own.
Node {
    id: tree

    required property SmileRig rig
    property bool coresOnly: false

    readonly property var coreGeometry: coresOnly ? rig.haloCores : rig.cores
    readonly property var propCoreGeometry: coresOnly ? rig.haloPropCores : rig.propCores

    PrincipledMaterial {
        id: glass
        readonly property color emission: Qt.hsva(0.83, 0.37, 1.0, 1)
        baseColor: Qt.hsva(0.82, 0.6, 0.71, 1)
        metalness: 0
        roughness: 0.06
        clearcoatAmount: 1.0
        clearcoatRoughnessAmount: 0.02
        emissiveFactor: Qt.vector3d(emission.r, emission.g, emission.b).times(tree.rig.glassEmission)
        blendMode: PrincipledMaterial.Screen
        alphaMode: PrincipledMaterial.Blend
        cullMode: Material.NoCulling
    }

    // A glass shell and its core. The core's colour is written as is, so its fade comes in
    // as a number of its own.
    component Part: Node {
        id: part
        property var shell: null
        property var coreMesh: null
        property real fade: 1
        Model {
            visible: !tree.coresOnly
            geometry: tree.coresOnly ? null : part.shell
            opacity: 0.28
            materials: [glass]
        }
        Model {
            geometry: part.coreMesh
            materials: [
                CustomMaterial {
                    shadingMode: CustomMaterial.Unshaded
                    sourceBlend: CustomMaterial.SrcAlpha
                    destinationBlend: CustomMaterial.OneMinusSrcAlpha
                    depthDrawMode: Material.NeverDepthDraw
                    cullMode: Material.NoCulling
                    property real intensity: tree.rig.coreIntensity
                    property real fade: part.fade
                    property color coreColor: Qt.hsva(0.78, 0.1, 1.0, 1)
                    vertexShader: "core.vert"
                    fragmentShader: "core.frag"
                }
            ]
        }
    }

    Node {
        id: head
        position: tree.rig.headPosition
        eulerRotation: tree.rig.headRotation
        scale: tree.rig.headScale
        opacity: tree.rig.headOpacity

        Node {
            // The face's centre (174, 178) at the head's origin.
            position: Qt.vector3d(-174, 178, 0)

            Repeater3D {
                model: 3
                delegate: Node {
                    required property int index
                    readonly property vector3d anchor: tree.rig.featureAnchors[index]
                    position: tree.rig.featurePositions[index]
                    scale: Qt.vector3d(tree.rig.featureScales[index], tree.rig.featureScales[index],
                                       tree.rig.featureScales[index])
                    eulerRotation: Qt.vector3d(0, 0, tree.rig.featureRolls[index])
                    Part {
                        position: anchor.times(-1)
                        shell: tree.rig.shells[index]
                        coreMesh: tree.coreGeometry[index]
                        fade: tree.rig.headOpacity
                    }
                }
            }

            Node {
                readonly property vector3d centre: tree.rig.noseCentre
                position: Qt.vector3d(centre.x, centre.y, 24)
                eulerRotation: tree.rig.noseRotation
                scale: Qt.vector3d(tree.rig.noseScale, tree.rig.noseScale, tree.rig.noseScale)
                Part {
                    position: Qt.vector3d(-parent.centre.x, -parent.centre.y, 0)
                    shell: tree.rig.shells[3]
                    coreMesh: tree.coreGeometry[3]
                    fade: tree.rig.headOpacity
                }
            }
        }
    }

    Repeater3D {
        model: tree.rig.props
        delegate: Part {
            required property var modelData
            visible: modelData.shown
            position: modelData.position
            scale: Qt.vector3d(modelData.scale, modelData.scale, modelData.scale)
            eulerRotation: Qt.vector3d(0, 0, modelData.roll)
            opacity: modelData.opacity
            shell: tree.rig.propShells[modelData.kind]
            coreMesh: tree.propCoreGeometry[modelData.kind]
            fade: modelData.opacity
        }
    }
}
