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

    // Shows the last valid artwork; the album, whatever the caller's artwork, turns it.
    AlbumCoverState {
        id: state
        objectName: "coverState"
        artwork: root.artwork
        album: MediaManager.album
        onTurned: turn.restart()
        onArtworkReplaced: artworkFade.restart()
    }
    // How far a new picture has come in over the old one or the note: 0 as it starts, 1 in.
    property real artworkIn: 1
    NumberAnimation {
        id: artworkFade
        target: root
        property: "artworkIn"
        from: 0
        to: 1
        duration: Springs.duration("standardSpring")
        easing: Springs.easing("standardSpring")
        onFinished: state.releaseLeaving()
    }
    // Seconds into a turn about the vertical axis, or -1 while square.
    property real turnElapsed: -1
    readonly property real turnAngle: turnElapsed < 0 ? 0 : state.turnAngle(turnElapsed)
    SequentialAnimation {
        id: turn
        NumberAnimation {
            target: root
            property: "turnElapsed"
            from: 0
            to: state.turnMilliseconds / 1000
            duration: state.turnMilliseconds
        }
        PropertyAction { target: root; property: "turnElapsed"; value: -1 }
    }

    Item {
        id: drawn
        anchors.fill: parent
        transform: [
            Rotation {
                origin.x: drawn.width / 2
                origin.y: drawn.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: root.turnAngle
            },
            Scale {
                xScale: 1 + (arrival.sx - 1) * arrival.away
                yScale: 1 + (arrival.sy - 1) * arrival.away
            },
            Translate {
                x: arrival.dx * arrival.away
                y: arrival.dy * arrival.away
            }
        ]

        // No artwork yet: a music note over nothing, at 55 % of the square and a quarter
        // of the light colour's strength.
        Image {
            objectName: "coverPlaceholder"
            anchors.centerIn: parent
            width: parent.width * 0.55
            height: parent.height * 0.55
            visible: (!state.hasArtwork || (root.artworkIn < 1 && !state.hasLeavingArtwork))
                     && parent.width >= 1 && parent.height >= 1
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(Math.ceil(Math.min(width, height)) * 2, Math.ceil(Math.min(width, height)) * 2)
            source: visible ? "qrc:/tarvik/symbols/music.note.svg" : ""
            opacity: 0.25 * (state.hasArtwork ? 1 - Math.min(root.artworkIn, 1) : 1)
        }
        AlbumCoverImage {
            objectName: "coverImageLeaving"
            anchors.fill: parent
            image: state.leavingArtwork
            visible: hasImage
            cornerRadius: root.cornerRadius
        }
        AlbumCoverImage {
            id: cover
            objectName: "coverImage"
            anchors.fill: parent
            image: state.shownArtwork
            opacity: root.artworkIn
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
