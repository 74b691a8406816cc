import QtQuick
import QtTest
import Tarvik.Media
import MediaTest

Item {
    id: host
    width: 200
    height: 60

    Component {
        id: switcherView
        SourceSwitcherView {}
    }

    TestCase {
        name: "SourceSwitcherView"
        when: windowShown

        function cleanup() {
            MediaManager.unpinSource()
            MediaTest.setSources([])
        }

        function chips(view) {
            const row = findChild(view, "sourceChips")
            let found = []
            for (let i = 0; i < row.children.length; ++i)
                if (row.children[i].objectName === "sourceChip")
                    found.push(row.children[i])
            return found
        }

        // Under two sources there is no row and it takes no room; from two on, one chip each,
        // in the model's order.
        function test_rowFromTwoSources_data() {
            return [
                { tag: "none", ids: [], chips: 0 },
                { tag: "one", ids: ["org.example.Player"], chips: 0 },
                { tag: "two", ids: ["org.example.Player", "org.example.Browser"], chips: 2 },
                { tag: "three", ids: ["a.One", "b.Two", "c.Three"], chips: 3 },
            ]
        }
        function test_rowFromTwoSources(data) {
            MediaTest.setSources(data.ids)
            const view = createTemporaryObject(switcherView, host)
            compare(view.isActive, data.chips > 0)
            if (data.chips === 0) {
                verify(!view.visible, "an empty switcher takes room")
                return
            }
            tryCompare(view, "shown", 1, 2000)
            const found = chips(view)
            compare(found.length, data.chips)
            compare(found.map(c => c.sourceId), data.ids)
        }

        // The followed source is lit, the others dimmed and lit faintly only under the
        // pointer; a click pins a source (dot), a click on the pinned one unpins it and the
        // model picks again.
        function test_pinAndUnpin() {
            MediaTest.setSources(["org.example.Player", "org.example.Browser"])
            const view = createTemporaryObject(switcherView, host)
            tryCompare(view, "shown", 1, 2000)
            let [player, browser] = chips(view)
            verify(player.isActive && !browser.isActive, "the model follows the first source")
            compare(findChild(player, "sourceIcon").opacity, 1)
            compare(findChild(browser, "sourceIcon").opacity, 0.45)
            compare(browser.background.color.a, 0)
            mouseMove(browser, browser.width / 2, browser.height / 2)
            tryCompare(browser.background.color, "a", 0.08, 1000)
            fuzzyCompare(player.background.color.a, 0.15, 0.002)
            verify(!findChild(browser, "pinDot").visible)

            mouseClick(browser)
            compare(MediaManager.userPinnedClientID, "org.example.Browser")
            ;[player, browser] = chips(view)
            verify(browser.isActive && browser.isPinned && !player.isActive)
            verify(findChild(browser, "pinDot").visible)

            mouseClick(browser)
            compare(MediaManager.userPinnedClientID, "")
            ;[player, browser] = chips(view)
            verify(!browser.isPinned && !findChild(browser, "pinDot").visible)
            verify(player.isActive, "unpinned, the model picks again")
            mouseMove(host, 0, 0)
        }

        // A source that goes leaves the row with the scale-and-blur transition.
        function test_rowLeavesWithTheSecondSource() {
            MediaTest.setSources(["org.example.Player", "org.example.Browser"])
            const view = createTemporaryObject(switcherView, host)
            tryCompare(view, "shown", 1, 2000)
            MediaTest.setSources(["org.example.Player"])
            verify(!view.isActive)
            verify(view.visible && view.shown > 0.5, "the row went at once")
            tryCompare(view, "visible", false, 2000)
        }
    }
}
