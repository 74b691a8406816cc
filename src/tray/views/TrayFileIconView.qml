import QtQuick
import Qt5Compat.GraphicalEffects

// A file's icon, or its thumbnail drawn as a print: white behind, a white frame with a
// faint shadow. Scaled to fit the frame it is given.
Item {
    id: root
    required property var file

    readonly property bool print: root.file !== null && root.file.isImage && root.file.hasThumbnail
                                  && picture.status === Image.Ready

    Image {
        id: picture
        objectName: "trayFileImage"
        anchors.fill: parent
        source: root.file ? root.file.image : ""
        sourceSize: Qt.size(128, 128)
        fillMode: Image.PreserveAspectFit
        smooth: true
        cache: false
        visible: !root.print
    }
    Item {
        visible: root.print
        anchors.centerIn: parent
        width: picture.paintedWidth
        height: picture.paintedHeight
        RectangularGlow {
            anchors.fill: parent
            glowRadius: 1
            color: Qt.rgba(0, 0, 0, 0.5)
        }
        Rectangle {
            anchors.fill: parent
            color: "#f2f2f7"
        }
        Image {
            anchors.fill: parent
            source: picture.source
            sourceSize: picture.sourceSize
            fillMode: Image.Stretch
            smooth: true
        }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: "#f2f2f7"
        }
    }
}
