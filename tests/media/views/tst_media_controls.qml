import QtQuick
import QtTest
import Tarvik.Media
import MediaTest

Item {
    id: host
    width: 200
    height: 60

    Component {
        id: controlsView
        MediaControlsView {
            mediaControls: MediaManager
            spacing: 6
        }
    }

    TestCase {
        name: "MediaControlsView"
        when: windowShown

        property var view: null

        function init() {
            MediaTest.clear()
            MediaTest.setPlaying(false)
            MediaTest.clear()
            view = createTemporaryObject(controlsView, host)
            verify(view)
        }

        function button(name) {
            return findChild(view, name)
        }

        // Every tap sends its command at once, also while the skip animation of the
        // previous tap still runs; haptics follow the setting read at the tap.
        function test_everyTapSends_data() {
            return [
                { tag: "next", button: "nextButton", command: "next", haptics: true },
                { tag: "next, haptics off", button: "nextButton", command: "next", haptics: false },
                { tag: "previous", button: "previousButton", command: "previous", haptics: true },
                { tag: "play or pause, haptics off", button: "playPauseButton", command: "toggle", haptics: false },
            ]
        }
        function test_everyTapSends(data) {
            MediaTest.hapticsOff = !data.haptics
            const target = button(data.button)
            for (let i = 1; i <= 10; ++i) {
                mouseClick(target)
                compare(MediaTest.commands().length, i)
                compare(MediaTest.commands()[i - 1], data.command)
                if (target.isAnimating !== undefined)
                    verify(target.isAnimating)
            }
            compare(MediaTest.haptics(), data.haptics ? 10 : 0)
            if (target.isAnimating !== undefined) {
                compare(target.animationCount, 10)
                // The last skip ends in the rest pose: nothing stays moved.
                tryCompare(target, "isAnimating", false)
                compare(target.progress, 0)
            } else {
                compare(view.playTaps, 10)
            }
        }

        function test_symbolFollowsThePlayer() {
            const symbol = findChild(view, "playPauseSymbol")
            compare(symbol.name, "play.fill")
            MediaTest.setPlaying(true)
            compare(symbol.name, "pause.fill")
            verify(String(symbol.source).endsWith("pause.fill.png"))
            // A tap asks the player; the symbol waits for its answer.
            mouseClick(button("playPauseButton"))
            compare(MediaTest.commands(), ["toggle"])
            compare(symbol.name, "pause.fill")
            MediaTest.setPlaying(false)
            compare(symbol.name, "play.fill")
        }

        function test_firstShowIsAtRest() {
            for (const name of ["previousButton", "nextButton"]) {
                const b = button(name)
                compare(b.animationCount, 0)
                verify(!b.isAnimating)
                compare(b.progress, 0)
                compare(findChild(b, "incoming").opacity, 0)
            }
            compare(view.playTaps, 0)
        }

        // The previous button is the next one mirrored: in both poses each triangle sits
        // at the mirrored place, and the moved pose lies toward the button's own end.
        function test_previousMirrorsNext() {
            const next = button("nextButton")
            const previous = button("previousButton")
            for (const progress of [0, 1]) {
                next.progress = progress
                previous.progress = progress
                for (const name of ["incoming", "lead", "trailing"]) {
                    const n = findChild(next, name)
                    const p = findChild(previous, name)
                    const nx = n.mapToItem(next, n.width / 2, n.height / 2).x - next.width / 2
                    const px = p.mapToItem(previous, p.width / 2, p.height / 2).x - previous.width / 2
                    fuzzyCompare(px, -nx, 0.001)
                    compare(p.opacity, n.opacity)
                    compare(p.scale, n.scale)
                }
            }
            const lead = findChild(next, "lead")
            const leadPrev = findChild(previous, "lead")
            next.progress = 0
            previous.progress = 0
            const restNext = lead.mapToItem(next, 0, 0).x
            const restPrev = leadPrev.mapToItem(previous, leadPrev.width, 0).x
            next.progress = 1
            previous.progress = 1
            verify(lead.mapToItem(next, 0, 0).x > restNext)
            verify(leadPrev.mapToItem(previous, leadPrev.width, 0).x < restPrev)
        }

        // The moved pose puts the incoming triangle where the lead rests, and the lead where
        // the trailing one rests, so the jump back to rest is barely seen.
        function test_movedPoseMeetsTheRestPose() {
            const b = button("nextButton")
            const centre = t => t.mapToItem(b, t.width / 2, t.height / 2).x
            b.progress = 0
            const leadRest = centre(findChild(b, "lead"))
            const trailingRest = centre(findChild(b, "trailing"))
            b.progress = 1
            fuzzyCompare(centre(findChild(b, "incoming")), leadRest, 1)
            fuzzyCompare(centre(findChild(b, "lead")), trailingRest, 1)
        }
    }
}
