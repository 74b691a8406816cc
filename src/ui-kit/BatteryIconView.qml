import QtQuick
import QtQuick.Shapes
import Tarvik.UiKit
import Tarvik.UiKit.Motion

// A ring that fills clockwise from the top with the charge, with the percentage or a bolt
// in the middle, and a bolt in a circle when full. `percentage` < 0: no battery known.
Item {
    id: root

    property int percentage: -1
    property bool charging: false
    property real ringInset: 2
    property bool reduceMotion: false

    readonly property var look: ViewKit.batteryLook(percentage, charging)
    // The ring's colour moves with the battery's spring instead of jumping.
    property color ringColor: look.red ? "#ff453a" : "#32d74b"
    Behavior on ringColor {
        ColorAnimation {
            duration: root.reduceMotion ? 200 : Springs.duration("batteryIconSpring")
            easing: Springs.easing("batteryIconSpring")
        }
    }
    property real angle: 0
    property bool jiggling: false

    implicitWidth: 24
    implicitHeight: 30

    function jiggle() {
        if (jiggling)
            return
        jiggling = true
        rock.restart()
    }

    Behavior on opacity { NumberAnimation { duration: root.reduceMotion ? 200 : 450; easing.type: Easing.InOutQuad } }

    // Six swings towards 15°, rest there, back to 0.
    SequentialAnimation {
        id: rock
        loops: 1
        SequentialAnimation {
            loops: 3
            NumberAnimation { target: root; property: "angle"; to: 15; duration: 100; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root; property: "angle"; to: 0; duration: 100; easing.type: Easing.InOutQuad }
        }
        PropertyAction { target: root; property: "angle"; value: 15 }
        NumberAnimation { target: root; property: "angle"; to: 0; duration: 100; easing.type: Easing.InOutQuad }
        ScriptAction { script: root.jiggling = false }
    }

    ScaleAndBlurEffect {
        id: ringEffect
        objectName: "ringEffect"
        isActive: !root.look.full
        spring: "batteryIconSpring"
        reduceMotion: root.reduceMotion
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        onIsActiveChanged: if (isActive) root.jiggle()
        Component.onCompleted: if (isActive) root.jiggle()

        Item {
            id: ring
            anchors.fill: parent

            Shape {
                anchors.fill: parent
                anchors.margins: root.ringInset
                ShapePath {
                    strokeColor: Qt.rgba(root.ringColor.r, root.ringColor.g, root.ringColor.b, 0.3)
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc {
                        centerX: (ring.width - 2 * root.ringInset) / 2
                        centerY: centerX
                        radiusX: centerX - 1
                        radiusY: radiusX
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    strokeColor: root.ringColor
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc {
                        centerX: (ring.width - 2 * root.ringInset) / 2
                        centerY: centerX
                        radiusX: centerX - 1
                        radiusY: radiusX
                        startAngle: -90 + root.angle
                        sweepAngle: 360 * root.look.percentage / 100
                    }
                }
            }

            ScaleAndBlurEffect {
                anchors.fill: parent
                isActive: root.look.charging
                spring: "batteryIconSpring"
                reduceMotion: root.reduceMotion
                Image {
                    anchors.centerIn: parent
                    width: 8.5
                    height: 8.5
                    source: "qrc:/tarvik/symbols/bolt.fill.svg"
                }
            }
            ScaleAndBlurEffect {
                anchors.fill: parent
                isActive: !root.look.charging
                spring: "batteryIconSpring"
                reduceMotion: root.reduceMotion
                // 7.5 px, drawn at twice the size and halved (pixel sizes are whole).
                Text {
                    objectName: "centreText"
                    anchors.centerIn: parent
                    text: root.look.centreText
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.bold: true
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    width: (parent.width - 2) * 2
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    scale: 0.5
                    rotation: -root.angle
                }
            }
        }
    }

    ScaleAndBlurEffect {
        objectName: "fullEffect"
        anchors.fill: parent
        isActive: root.look.full
        spring: "batteryIconSpring"
        reduceMotion: root.reduceMotion
        Image {
            anchors.centerIn: parent
            width: parent.width * 0.52
            height: parent.height * 0.52
            fillMode: Image.PreserveAspectFit
            source: "qrc:/tarvik/symbols/bolt.circle.svg"
        }
    }
}
