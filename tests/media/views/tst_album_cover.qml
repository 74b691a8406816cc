import QtQuick
import QtTest
import Tarvik.Media
import MediaTest

Item {
    id: host
    width: 80
    height: 80

    // The notch behind the cover.
    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Component {
        id: coverView
        AlbumCoverView {
            width: 40
            height: 40
            artwork: MediaManager.albumArt
        }
    }

    TestCase {
        name: "AlbumCoverView"
        when: windowShown

        function centreColour(view) {
            const image = grabImage(view)
            return Qt.rgba(image.red(20, 20) / 255, image.green(20, 20) / 255, image.blue(20, 20) / 255, 1)
        }

        // What the cover shows as the player's artwork comes and goes: a valid picture stays
        // up until another valid one replaces it; without one ever, the note placeholder.
        function test_shownArtwork_data() {
            return [
                { tag: "none yet", first: "none", then: "none", shows: "placeholder" },
                { tag: "valid, then a track without", first: "red", then: "none", shows: "red" },
                { tag: "none, then valid", first: "none", then: "blue", shows: "blue" },
                { tag: "valid, then another", first: "red", then: "blue", shows: "blue" },
                { tag: "valid, then the player gone", first: "red", then: "nothing", shows: "red" },
            ]
        }
        function test_shownArtwork(data) {
            MediaTest.sendNothing()
            const view = createTemporaryObject(coverView, host)
            MediaTest.sendTrack("first", data.first === "none" ? "" : data.first, "")
            if (data.then === "nothing")
                MediaTest.sendNothing()
            else
                MediaTest.sendTrack("then", data.then === "none" ? "" : data.then, "")
            const image = findChild(view, "coverImage")
            const placeholder = findChild(view, "coverPlaceholder")
            compare(image.hasImage, data.shows !== "placeholder")
            tryCompare(placeholder, "visible", data.shows === "placeholder", 2000)
            if (data.shows !== "placeholder") {
                tryVerify(() => Qt.colorEqual(centreColour(view), data.shows), 2000,
                          "centre is " + centreColour(view) + ", not " + data.shows)
            }
        }

        // The placeholder's note: 55 % of the square, a quarter strong, over nothing (the
        // notch shows through); none in a cover too small to hold it.
        function test_placeholder() {
            MediaTest.sendNothing()
            const view = createTemporaryObject(coverView, host, { width: 40, height: 60 })
            const note = findChild(view, "coverPlaceholder")
            verify(note.visible)
            compare(note.width, 40 * 0.55)
            compare(note.height, 60 * 0.55)
            fuzzyCompare(note.opacity, 0.25, 1e-9)
            tryCompare(note, "status", Image.Ready)
            waitForRendering(view)
            const image = grabImage(view)
            compare(image.red(1, 1), 0, "the square behind the note is drawn")
            // The note's stem, a quarter strong over the black notch.
            let strongest = 0
            for (let x = 0; x < 40; ++x)
                for (let y = 0; y < 60; ++y)
                    strongest = Math.max(strongest, image.red(x, y))
            verify(strongest > 45 && strongest < 75, "the note's strongest light is " + strongest)
            view.width = 0.5
            verify(!note.visible)
        }

        // A new picture comes in over what was shown on the standard spring: over the old
        // picture, which stays up beneath until it is in, or over the note, which fades as
        // it comes. The artwork a cover appears with is simply there.
        function test_newArtworkFadesIn_data() {
            return [
                { tag: "over the old picture", first: "red", then: "blue" },
                { tag: "over the note", first: "", then: "blue" },
            ]
        }
        function test_newArtworkFadesIn(data) {
            MediaTest.sendTrack("first", data.first, "")
            const view = createTemporaryObject(coverView, host)
            compare(view.artworkIn, 1)
            const leaving = findChild(view, "coverImageLeaving")
            const note = findChild(view, "coverPlaceholder")
            verify(!leaving.visible)
            let steps = []
            view.artworkInChanged.connect(() => steps.push(view.artworkIn))
            MediaTest.sendTrack("then", data.then, "")
            verify(view.artworkIn < 0.1, "the new picture is in at once")
            compare(leaving.visible, data.first !== "")
            compare(note.visible, data.first === "")
            tryVerify(() => view.artworkIn > 0.3 && view.artworkIn < 0.8, 1000, "no step on the way in")
            if (data.first === "")
                verify(note.opacity > 0 && note.opacity < 0.25)
            else
                verify(leaving.visible, "the old picture went before the new one was in")
            tryCompare(view, "artworkIn", 1, 2000)
            verify(steps.some(v => v > 1), "the standard spring overshoots a little; this did not")
            verify(!leaving.visible && !leaving.hasImage, "the old picture is still held")
            verify(!note.visible)
            tryVerify(() => Qt.colorEqual(centreColour(view), "blue"), 1000)
        }

        // Only a change between two real albums turns the cover; the album it appeared with,
        // the placeholder track's and an empty one never do.
        function test_albumChangeTurns_data() {
            return [
                { tag: "one real album to another", from: "Blue", to: "Kind", turns: true },
                { tag: "same album, next track", from: "Blue", to: "Blue", turns: false },
                { tag: "from the placeholder", from: null, to: "Blue", turns: false },
                { tag: "to the placeholder", from: "Blue", to: null, turns: false },
                { tag: "from no album", from: "", to: "Blue", turns: false },
                { tag: "to no album", from: "Blue", to: "", turns: false },
            ]
        }
        function test_albumChangeTurns(data) {
            if (data.from === null)
                MediaTest.sendNothing()
            else
                MediaTest.sendTrack("before", "red", data.from)
            const view = createTemporaryObject(coverView, host)
            const turns = createTemporaryObject(turnSpy, host, { target: findChild(view, "coverState") })
            let widest = 0
            view.turnAngleChanged.connect(() => widest = Math.max(widest, view.turnAngle))
            if (data.to === null)
                MediaTest.sendNothing()
            else
                MediaTest.sendTrack("after", "red", data.to)
            compare(turns.count, data.turns ? 1 : 0)
            if (data.turns) {
                // Part of the way to a half turn, then square again at once.
                tryVerify(() => widest > 20 && view.turnAngle === 0, 1000, "the cover did not turn and come back")
                verify(widest < 180)
            } else {
                compare(view.turnAngle, 0)
            }
        }
    }

    Component {
        id: turnSpy
        SignalSpy { signalName: "turned" }
    }
}
