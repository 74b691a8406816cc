import QtQuick
import QtTest
import Tarvik.Media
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
    }
}
