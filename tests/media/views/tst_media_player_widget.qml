import QtQuick
import QtTest
import Tarvik.Media
import MediaTest

Item {
    id: host
    width: 300
    height: 160

    Component {
        id: widgetView
        MediaPlayerWidgetView {
            height: 160
        }
    }

    Component {
        id: glassEnvironment
        QtObject {
            property var generalSettings: ({ transluscent: true })
            property QtObject tarvik: QtObject { property int mode: 1 }
        }
    }
    Component {
        id: sizedEnvironment
        QtObject {
            property real cells: 5
            property var mediaWidgetSettings: ({ size: { width: { value: cells }, height: { value: 2 } } })
        }
    }
    Component {
        id: recordingFlight
        QtObject {
            property var frames: []
            function reportOpenLiveRect(frame) { frames = frames.concat([frame]) }
        }
    }

    TestCase {
        name: "MediaPlayerWidgetView"
        when: windowShown

        // The faces hand over with the scale-and-blur transition: the empty face goes out of
        // a blur when a track comes and is dropped once gone; the scrubber blurs in when the
        // track's length is known and out when a track has none.
        function test_facesAndScrubberBlurInAndOut() {
            MediaTest.sendNothing()
            const view = createTemporaryObject(widgetView, host)
            const empty = findChild(view, "noMediaFace")
            const scrubber = findChild(view, "scrubberFace")
            compare(empty.shown, 1)
            verify(findChild(view, "noMedia").item)
            verify(!scrubber.visible)

            MediaTest.sendTrack("song", "red", "", 245.9)
            verify(!empty.isActive && empty.visible, "the empty face went at once")
            verify(scrubber.isActive && scrubber.shown < 0.5, "the scrubber came at once")
            tryVerify(() => scrubber.shown > 0.2 && scrubber.shown < 0.9 && empty.shown > 0 && empty.shown < 1, 1000,
                      "no step on the way")
            tryCompare(empty, "visible", false, 2000)
            verify(!findChild(view, "noMedia").item, "the empty face is still loaded")
            tryCompare(scrubber, "shown", 1, 2000)

            MediaTest.sendTrack("no length", "red", "")
            verify(!scrubber.isActive && scrubber.visible)
            tryCompare(scrubber, "visible", false, 2000)
        }

        // A new title takes the old one's place: the old goes into a blur as the new comes
        // out of one, both on the track's spring, and the old is gone once still. An album
        // that goes leaves its line on the way out and the controls move up into its room.
        function test_textsSwapOnTheTrackSpring() {
            MediaTest.sendTrack("first", "red", "Album", 245.9)
            const view = createTemporaryObject(widgetView, host)
            const title = findChild(view, "playerTitle")
            const album = findChild(view, "playerAlbum")
            const controls = findChild(view, "mediaControls")
            compare(title.currentText.text, "first")
            verify(!title.going)
            compare(findChild(view, "playerCover").cornerRadius, 28)
            const controlsY = controls.y

            MediaTest.sendTrack("second", "red", "", 245.9)
            compare(title.currentText.text, "second")
            verify(title.going, "the old title went at once")
            const texts = [title.children[0].children[0].children[0], title.children[1].children[0].children[0]]
            const old = texts.find(t => t.text === "first")
            verify(old, "the old title was dropped at once")
            tryVerify(() => title.going && old.parent.parent.shown > 0.1 && old.parent.parent.shown < 0.9, 1000,
                      "no step on the way out")
            verify(album.visible && album.height > 0, "the album's line went at once")
            tryCompare(title, "going", false, 2000)
            tryCompare(album, "visible", false, 2000)
            verify(controls.y < controlsY, "the controls did not move up")
            compare(title.currentText.text, "second")
        }

        // In the glass look the cover tells the flight where it rests: not while the Nook
        // still slides it into place, and never while the notch is closed.
        function test_coverToldOnceStill() {
            MediaTest.sendTrack("song", "red", "", 245.9)
            const env = createTemporaryObject(glassEnvironment, host)
            const flight = createTemporaryObject(recordingFlight, host)
            const view = createTemporaryObject(widgetView, host, { environment: env, coverFlight: flight,
                                                                   flightSpace: host })
            tryVerify(() => flight.frames.length > 0, 1000)
            const rest = flight.frames[flight.frames.length - 1]
            verify(rest !== null)
            compare(rest.x, findChild(view, "playerCover").mapToItem(host, 0, 0).x - host.width / 2)

            const told = flight.frames.length
            for (let i = 1; i <= 6; ++i) {
                view.y = 8 * i
                wait(40)
            }
            compare(flight.frames.length, told, "told while still sliding")
            tryVerify(() => flight.frames.length === told + 1, 1000)
            compare(flight.frames[told].y, rest.y + 48)

            env.tarvik.mode = 0
            compare(flight.frames[flight.frames.length - 1], null)
            view.y = 0
            wait(300)
            compare(flight.frames[flight.frames.length - 1], null, "told while closed")
        }

        // The playing application's icon sits over the cover's bottom-trailing corner, only
        // when there is one, looked up off the GUI thread; it stays while the flying cover
        // stands in for the cover.
        function test_appBadge_data() {
            return [
                { tag: "icon", app: "org.example.Player", badge: true },
                { tag: "no icon", app: "org.none.Player", badge: false },
                { tag: "no application", app: "", badge: false },
            ]
        }
        function test_appBadge(data) {
            MediaTest.sendTrack("song " + data.tag, "red", "", -1, data.app)
            const view = createTemporaryObject(widgetView, host)
            const badge = findChild(view, "appBadge")
            if (!data.badge) {
                wait(100)
                compare(badge.visible, false)
                return
            }
            tryCompare(badge, "visible", true, 2000)
            verify(!MediaTest.iconsReadOnGuiThread(), "an icon was read on the GUI thread")
            const cover = findChild(view, "playerCover")
            compare(badge.x + badge.width, cover.width + 6)
            compare(badge.y + badge.height, cover.height + 6)
            view.canFly = true
            compare(cover.opacity, 0)
            verify(badge.visible && badge.opacity === 1)
        }

        // A stored grid width the Nook row holds to 1 ... 100 cells: the tile is as wide as
        // the cell the row gives it, and lays its player out with numbers only.
        function test_gridWidth_data() {
            return [
                { tag: "two cells", cells: 2, width: 100 },
                { tag: "zero", cells: 0, width: 50 },
                { tag: "negative", cells: -4, width: 50 },
                { tag: "not a number", cells: NaN, width: 50 },
                { tag: "huge", cells: 9.2e18, width: 5000 },
                { tag: "infinite", cells: Infinity, width: 5000 },
            ]
        }
        function test_gridWidth(data) {
            MediaTest.sendTrack("song", "red", "Album", 245.9)
            const env = createTemporaryObject(sizedEnvironment, host, { cells: data.cells })
            const view = createTemporaryObject(widgetView, host, { environment: env })
            compare(view.width, data.width)
            const items = [view]
            for (let i = 0; i < items.length; ++i) {
                const item = items[i]
                verify(isFinite(item.x) && isFinite(item.y) && isFinite(item.width) && isFinite(item.height),
                       "a number that is no number in " + item)
                for (let k = 0; k < item.children.length; ++k)
                    items.push(item.children[k])
            }
        }

        // The empty face's buttons shrink to 0.92 when pressed, on the tile press spring.
        function test_emptyFaceButtonsShrink() {
            MediaTest.sendNothing()
            const view = createTemporaryObject(widgetView, host)
            const web = findChild(view, "webVideoButton")
            verify(web)
            mousePress(web, web.width / 2, web.height / 2)
            tryCompare(web, "scale", 0.92, 2000)
            mouseRelease(web, web.width / 2, web.height / 2)
            tryCompare(web, "scale", 1, 2000)
        }
    }
}
