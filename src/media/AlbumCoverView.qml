import QtQuick
import Tarvik.Media
import Tarvik.UiKit.Motion

// A track's cover with rounded corners, or a placeholder while the track has none.
Item {
    id: root

    // The artwork's identity, for views that animate a change of cover.
    property string artworkId
    property var artwork
    property real cornerRadius: 8

    // Draws the cover at `from` (a frame in the same space as `to`, the cover's own) and
    // moves it into its place with the spring of the notch's classic look.
    function arriveFrom(from, to) {
        if (!from || !to || to.width <= 0 || to.height <= 0)
            return
        arrival.dx = from.x - to.x
        arrival.dy = from.y - to.y
        arrival.sx = from.width / to.width
        arrival.sy = from.height / to.height
        arrivalMotion.restart()
    }

    Item {
        id: drawn
        anchors.fill: parent
        transform: [
            Scale {
                xScale: 1 + (arrival.sx - 1) * arrival.away
                yScale: 1 + (arrival.sy - 1) * arrival.away
            },
            Translate {
                x: arrival.dx * arrival.away
                y: arrival.dy * arrival.away
            }
        ]

        Rectangle {
            objectName: "coverPlaceholder"
            anchors.fill: parent
            visible: !cover.hasImage
            radius: root.cornerRadius
            color: Qt.rgba(1, 1, 1, 0.12)
            Image {
                anchors.centerIn: parent
                width: parent.width / 2
                height: width
                sourceSize: Qt.size(64, 64)
                source: "qrc:/tarvik/symbols/music.note.png"
                opacity: 0.5
            }
        }
        AlbumCoverImage {
            id: cover
            objectName: "coverImage"
            anchors.fill: parent
            image: root.artwork
            cornerRadius: root.cornerRadius
        }
    }

    QtObject {
        id: arrival
        objectName: "coverArrival"
        property real dx: 0
        property real dy: 0
        property real sx: 1
        property real sy: 1
        // 1 at the start frame, 0 in place.
        property real away: 0
    }
    NumberAnimation {
        id: arrivalMotion
        target: arrival
        property: "away"
        from: 1
        to: 0
        duration: Springs.duration("standardSpring")
        easing: Springs.easing("standardSpring")
    }
}
