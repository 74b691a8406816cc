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

        // The playing application's icon sits over the cover's bottom-trailing corner, only
        // when there is one; it stays while the flying cover stands in for the cover.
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
            compare(badge.visible, data.badge)
            if (!data.badge)
                return
            const cover = findChild(view, "playerCover")
            compare(badge.x + badge.width, cover.width + 6)
            compare(badge.y + badge.height, cover.height + 6)
            view.canFly = true
            compare(cover.opacity, 0)
            verify(badge.visible && badge.opacity === 1)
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
