import QtQuick
import QtTest
import Tarvik.Media
import Tarvik.UiKit.Motion
import MediaTest

Item {
    id: host
    width: 60
    height: 32

    // The notch behind the animation.
    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Component {
        id: animationView
        AudioAnimationView {
            width: 44
            height: 28
        }
    }

    TestCase {
        name: "AudioAnimationView"
        when: windowShown

        // Each effect playing, drawn for a look; the bars need no picture here.
        function test_effectsDraw_data() {
            return [ { tag: "waves" }, { tag: "vibratingCircle" }, { tag: "gif" } ]
        }
        function test_effectsDraw(data) {
            const view = createTemporaryObject(animationView, host,
                                               { x: 8, settings: { effect: data.tag, selectedGIF: "builtinOne",
                                                                   gifHorizontalOffset: -22 },
                                                 altIsPlaying: true })
            MediaTest.advance(0.6) // the waves' first tick
            wait(1200)
            const image = grabImage(host)
            image.save("audio-animation-" + data.tag + ".png")
            let drawn = 0
            for (let x = 0; x < host.width; ++x)
                for (let y = 0; y < host.height; ++y)
                    if (image.red(x, y) + image.green(x, y) + image.blue(x, y) > 150)
                        ++drawn
            verify(drawn > 10, "nothing drawn")
        }

        // Each effect playing in a view under 16 pt (made at a zero frame, a narrow settings
        // preview) runs and draws without a warning or a position that is no number.
        function test_effectsUnder16Points_data() {
            const rows = []
            for (const effect of ["audioSpectrograph", "waves", "vibratingCircle", "gif"])
                for (const side of [0, 8, 15])
                    rows.push({ tag: effect + " " + side + " pt", effect: effect, side: side })
            return rows
        }
        function test_effectsUnder16Points(data) {
            failOnWarning(/.*/)
            const view = createTemporaryObject(animationView, host,
                                               { width: data.side, height: data.side, altIsPlaying: true,
                                                 settings: { effect: data.effect, selectedGIF: "builtinOne" } })
            compare(findChild(view, "audioAnimationEffect").item.objectName, data.effect)
            MediaTest.advance(0.6) // the waves' first tick
            wait(300)
            MediaTest.advance(0.6)
            wait(100)
            verify(!grabImage(host).size.isEmpty)
            const items = [view]
            for (let i = 0; i < items.length; ++i) {
                const item = items[i]
                verify(isFinite(item.x) && isFinite(item.y) && isFinite(item.width) && isFinite(item.height),
                       "a number that is no number in " + item)
                for (let k = 0; k < item.children.length; ++k)
                    items.push(item.children[k])
            }
        }

        // The effect setting picks the animation (anything else shows the bars); only the
        // bars and the waves soften under the pointer, every effect shows the symbol, and a
        // click toggles the player.
        function test_effectChoosesTheAnimation_data() {
            return [
                { tag: "bars", effect: "audioSpectrograph", shown: "audioSpectrograph", blurs: true },
                { tag: "waves", effect: "waves", shown: "waves", blurs: true },
                { tag: "circle", effect: "vibratingCircle", shown: "vibratingCircle", blurs: false },
                { tag: "animated image", effect: "gif", shown: "gif", blurs: false },
                { tag: "unknown", effect: "fireworks", shown: "audioSpectrograph", blurs: true },
                { tag: "none", effect: undefined, shown: "audioSpectrograph", blurs: true },
            ]
        }
        function test_effectChoosesTheAnimation(data) {
            MediaTest.clear()
            const view = createTemporaryObject(animationView, host,
                                               { settings: { effect: data.effect, selectedGIF: "builtinOne" },
                                                 altIsPlaying: true })
            verify(view)
            const loader = findChild(view, "audioAnimationEffect")
            compare(loader.item.objectName, data.shown)
            verify(!loader.layer.enabled)
            mouseMove(view, view.width / 2, view.height / 2)
            tryCompare(findChild(view, "playbackSymbol"), "visible", true)
            compare(loader.layer.enabled, data.blurs)
            mouseClick(view)
            compare(MediaTest.commands(), ["toggle"])
            mouseMove(host, 0, 0)
        }

        // The pointer's look springs in and out: the symbol grows out of a blur, the bars
        // soften by degrees, and both go once the pointer leaves; with reduced motion the
        // change is there at once. The symbol says what a click will do.
        function test_hoverSpringsTheSymbolIn_data() {
            return [ { tag: "spring", reduceMotion: false }, { tag: "reduce motion", reduceMotion: true } ]
        }
        function test_hoverSpringsTheSymbolIn(data) {
            const view = createTemporaryObject(animationView, host,
                                               { settings: { effect: "audioSpectrograph" }, altIsPlaying: true,
                                                 reduceMotion: data.reduceMotion })
            const symbol = findChild(view, "playbackSymbol")
            const bars = findChild(view, "audioAnimationEffect")
            verify(!symbol.visible)
            verify(!bars.layer.enabled)

            mouseMove(view, view.width / 2, view.height / 2)
            if (data.reduceMotion) {
                compare(view.hover, 1)
            } else {
                verify(view.hover < 0.5, "the look came in at once")
                tryVerify(() => view.hover > 0.2 && view.hover < 0.9, 500, "no step between away and over")
                verify(symbol.visible && symbol.shown < 1 && bars.layer.enabled)
                tryCompare(view, "hover", 1, 1000)
            }
            compare(symbol.shown, 1)
            verify(bars.layer.enabled)
            compare(findChild(symbol, "playbackSymbolFace").symbol, "pause.fill")
            view.altIsPlaying = false
            compare(findChild(symbol, "playbackSymbolFace").symbol, "play.fill")

            mouseMove(host, host.width - 1, host.height - 1)
            if (data.reduceMotion)
                compare(view.hover, 0)
            else
                tryCompare(view, "hover", 0, 1000)
            verify(!symbol.visible)
            verify(!bars.layer.enabled, "the bars are still drawn through a blur")
        }

        // A new cover's colour comes in on a spring that does not overshoot; with reduced
        // motion it is there at once.
        function test_tintSpringsToTheNewCover_data() {
            return [ { tag: "spring", reduceMotion: false }, { tag: "reduce motion", reduceMotion: true } ]
        }
        function test_tintSpringsToTheNewCover(data) {
            MediaTest.sendTrack("red", "#800000")
            const view = createTemporaryObject(animationView, host,
                                               { settings: { effect: "audioSpectrograph", isAutomaticallyColored: true },
                                                 altIsPlaying: true, reduceMotion: data.reduceMotion })
            tryVerify(() => view.tint.r > 0.6 && view.tint.g < 0.01 && view.tint.b < 0.01, 3000, "tint " + view.tint)
            let blues = []
            view.tintChanged.connect(() => blues.push(view.tint.b))
            MediaTest.sendTrack("blue", "#000080")
            tryVerify(() => view.tint.b > 0.6 && view.tint.r < 0.002, 3000, "tint " + view.tint)
            wait(Springs.duration("effectSwitchSpring"))
            const blue = view.tint.b
            verify(Math.max(...blues) <= blue + 1e-3, "the tint overshot to " + Math.max(...blues) + " on the way to " + blue)
            if (data.reduceMotion)
                compare(blues.length, 1)
            else
                verify(blues.some(b => b > 0.1 && b < blue - 0.1), "no step between the colours: " + blues)
        }

        // Pressed, the animation shrinks to 0.85 about its centre on the shared shrink spring,
        // which dips past it before settling; released, it grows back and the click toggles.
        function test_pressShrinks() {
            MediaTest.clear()
            const view = createTemporaryObject(animationView, host,
                                               { settings: { effect: "audioSpectrograph" }, altIsPlaying: true })
            const button = findChild(view, "audioAnimationButton")
            let smallest = 1
            button.scaleChanged.connect(() => smallest = Math.min(smallest, button.scale))
            mousePress(view, view.width / 2, view.height / 2)
            tryCompare(button, "scale", 0.85, 2000)
            verify(smallest < 0.849, "no spring: the smallest scale was " + smallest)
            compare(MediaTest.commands(), [])
            mouseRelease(view, view.width / 2, view.height / 2)
            compare(MediaTest.commands(), ["toggle"])
            tryCompare(button, "scale", 1, 2000)
        }

        // A new effect grows in out of a blur while the old one shrinks away; once gone, the
        // old animation is dropped, and its timers with it. Switching back before the end
        // takes up the leaving one again.
        function test_effectChangeReplacesTheAnimationWithATransition() {
            MediaTest.clear()
            const view = createTemporaryObject(animationView, host,
                                               { settings: { effect: "waves" }, altIsPlaying: true })
            const first = findChild(view, "audioAnimationEffect")
            const firstSlot = first.parent.parent
            compare(firstSlot.shown, 1)
            view.settings = { effect: "vibratingCircle" }
            const entering = findChild(view, "audioAnimationEffect")
            compare(entering.item.objectName, "vibratingCircle")
            compare(first.objectName, "audioAnimationLeaving")
            compare(first.item.objectName, "waves")
            verify(entering.parent.parent.shown < 0.5, "the new effect appears at once")
            tryVerify(() => entering.parent.parent.shown > 0.2 && first.item !== null && firstSlot.shown < 1, 1000)
            tryVerify(() => first.item === null, 3000, "the old effect still runs")
            compare(entering.parent.parent.shown, 1)

            view.settings = { effect: "gif", selectedGIF: "builtinOne" }
            wait(100)
            view.settings = { effect: "vibratingCircle" }
            compare(findChild(view, "audioAnimationEffect"), entering)
            compare(entering.item.objectName, "vibratingCircle")
            tryVerify(() => findChild(view, "audioAnimationLeaving").item === null, 3000)
        }
    }
}
