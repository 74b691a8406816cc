import QtQuick
import Qt5Compat.GraphicalEffects
import Tarvik.App.Windows

// The picture of a window in flight, over the whole screen.
Item {
    id: root
    required property SnapshotPicture picture

    Item {
        id: card
        x: root.picture.left
        y: root.picture.top
        width: root.picture.width
        height: root.picture.height
        opacity: root.picture.opacity
        transform: [
            Scale {
                origin.x: root.picture.anchorX * card.width
                origin.y: root.picture.anchorY * card.height
                xScale: root.picture.scaleX
                yScale: root.picture.scaleY
            },
            Rotation {
                origin.x: root.picture.anchorX * card.width
                origin.y: root.picture.anchorY * card.height
                angle: root.picture.rotation
            }
        ]

        RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 16
            anchors.bottomMargin: -16
            glowRadius: 20
            cornerRadius: 30
            color: Qt.rgba(0, 0, 0, 0.75)
        }
        // Blurred as a subtree: the picture item itself is a texture provider that the
        // blur may only query on the render thread.
        Item {
            id: image
            anchors.fill: parent
            visible: root.picture.blur <= 0.5
            SnapshotImage {
                anchors.fill: parent
                image: root.picture.image
            }
        }
        FastBlur {
            anchors.fill: parent
            source: image
            radius: root.picture.blur
            transparentBorder: true
            visible: root.picture.blur > 0.5
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: 10
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.2)
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -0.5
            color: "transparent"
            radius: 10.5
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.95)
        }
    }
}
