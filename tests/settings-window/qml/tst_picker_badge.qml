import QtQuick
import QtTest
import Tarvik.SettingsWindow

// A count badge rolls only the digits that change, up for a larger number and down for a
// smaller one, and wiggles its symbol once, on a glass capsule.
Item {
    id: host
    width: 200
    height: 100

    TestCase {
        name: "PickerBadge"
        when: windowShown

        Component { id: badgeComponent; MultipleSettingsPickerBadgeView { content: "count" } }

        function cells(badge) {
            const number = findChild(badge, "badgeNumber")
            const out = []
            for (let i = 0; i < number.children.length; ++i) {
                if (number.children[i].current !== undefined)
                    out.push(number.children[i])
            }
            return out.sort((a, b) => a.index - b.index)
        }

        function test_changedDigitsRoll_data() {
            return [
                { tag: "up", from: 12, to: 13, rolled: [false, true], direction: 1 },
                { tag: "down", from: 18, to: 17, rolled: [false, true], direction: -1 },
                { tag: "both digits up", from: 19, to: 20, rolled: [true, true], direction: 1 },
            ]
        }
        function test_changedDigitsRoll(data) {
            const badge = createTemporaryObject(badgeComponent, host, { count: data.from })
            verify(badge)
            waitForRendering(badge)
            verify(findChild(badge, "badgeGlass").content !== null)
            badge.count = data.to
            const shown = cells(badge)
            compare(shown.length, 2)
            for (let i = 0; i < shown.length; ++i) {
                compare(shown[i].current, String(data.to).charAt(i))
                compare(shown[i].progress < 1, data.rolled[i], "digit " + i)
                if (data.rolled[i]) {
                    compare(shown[i].previous, String(data.from).charAt(i))
                    compare(shown[i].direction, data.direction)
                }
            }
            compare(findChild(badge, "badgeNumber").Accessible.name, String(data.to))
            verify(findChild(badge, "badgeWiggle").running, "the count symbol wiggles once")
            tryVerify(() => cells(badge).every(c => c.progress === 1))
            tryVerify(() => !findChild(badge, "badgeWiggle").running)
            compare(findChild(badge, "badgeCountSymbol").rotation, 0)
        }
    }
}
