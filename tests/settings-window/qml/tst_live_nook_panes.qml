import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// The Live Activities, Nook and Tray panes over the store on virtual time.
Item {
    id: host
    width: 700
    height: 760

    TestCase {
        id: testCase
        name: "LiveNookPanes"
        when: windowShown
        width: 700
        height: 760

        property var env: null

        Component { id: livePane; LiveActivitiesSettingsView {} }
        Component { id: nookPane; NookSettingsView {} }
        Component { id: trayPane; TraySettingsView {} }
        Component { id: bluetoothView; BluetoothLiveActivitySettingsView {} }

        function init() {
            Fixture.reset()
        }

        function make(component) {
            env = Fixture.makeEnvironment(false)
            const pane = createTemporaryObject(component, host, { env: testCase.env })
            verify(pane)
            waitForRendering(pane)
            return pane
        }

        function find(root, test) {
            const stack = [root]
            while (stack.length > 0) {
                const item = stack.pop()
                if (test(item))
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }
        function named(root, name) {
            return find(root, i => i.Accessible && i.Accessible.name === name && i.visible)
        }
        function checkBox(root, text) {
            return find(root, i => i instanceof CheckBox && i.text === text)
        }

        // Off, every control but the master switch stops taking input and keeps its value.
        function test_enabledOffDisablesTheRest() {
            const pane = make(livePane)
            const master = checkBox(pane, "Enable live activities")
            const peek = checkBox(pane, "Enable Quick Peek")
            const media = checkBox(pane, "Media")
            verify(master && peek && media)
            verify(peek.enabled && peek.checked)
            mouseClick(master)
            compare(Fixture.stored("liveActivitiesSettings").enabled, false)
            verify(master.enabled)
            verify(!peek.enabled && peek.checked)
            verify(!media.enabled && media.checked)
            const timer = checkBox(pane, "Timer Ended")
            verify(timer)
            mouseClick(master)
            verify(peek.enabled)
        }

        // "Show in fullscreen:" boxes edit the inverse set.
        function test_fullscreenBoxesAreTheInverseSet() {
            const pane = make(livePane)
            mouseClick(checkBox(pane, "Media"))
            compare(Fixture.stored("liveActivitiesSettings").liveActivitiesHiddenInFullscreen, ["media"])
            mouseClick(checkBox(pane, "Media"))
            compare(Fixture.stored("liveActivitiesSettings").liveActivitiesHiddenInFullscreen, [])
        }

        // A pending request for tab 1 opens "Customize activities" once and is cleared;
        // its switch adds Calendar to the set and takes it out again.
        function test_customizeSwitchesEditTheSet() {
            Fixture.requestInnerTab(1)
            const pane = make(livePane)
            compare(pane.selectedTab, 1)
            compare(Fixture.innerTab(), undefined)
            const calendar = find(pane, i => i instanceof Switch && i.Accessible.name === "Calendar")
            verify(calendar)
            tryVerify(() => calendar.visible && calendar.width > 0)
            mouseClick(calendar)
            tryVerify(() => Fixture.stored("liveActivitiesSettings").enabledLiveActivities.indexOf("calendar") >= 0)
            mouseClick(calendar)
            tryVerify(() => Fixture.stored("liveActivitiesSettings").enabledLiveActivities.indexOf("calendar") < 0)
        }

        // "Add" flies the chip into the strip; the list is stored when it lands.
        function test_addFliesAndStores() {
            Fixture.requestInnerTab(1)
            const pane = make(nookPane)
            compare(pane.selectedTab, 1)
            const add = named(pane, "Add To-dos")
            verify(add)
            tryVerify(() => add.width > 0)
            const strip = find(pane, i => i.objectName === "pickerStrip")
            strip.contentX = strip.contentWidth - strip.width
            waitForRendering(strip)
            mouseClick(add)
            tryVerify(() => {
                Fixture.advance(0.1)
                const nook = Fixture.stored("nookSettings")
                const w = nook ? nook.enabledWidgets : undefined
                return w !== undefined && w[w.length - 1] === "todoList"
            }, 5000)
            const remove = named(pane, "Remove To-dos")
            verify(remove)
        }

        // Chips and tiles carry their badges: the media tile its grid width, the quick-apps
        // chip "Soon" at full opacity though the chip is dimmed; live activities none.
        function test_badges() {
            Fixture.requestInnerTab(1)
            const pane = make(nookPane)
            const badgeOf = title => {
                const item = find(pane, i => i.badgeContent !== undefined && i.title === title && !i.isGhost)
                return item ? find(item, i => i.objectName === "infoBadge") : null
            }
            tryVerify(() => badgeOf("Media Player") !== null)
            const media = badgeOf("Media Player")
            compare(media.content, "count")
            compare(media.count, 5)
            const quickApps = badgeOf("Quick Apps")
            verify(quickApps)
            compare(quickApps.content, "soon")
            compare(quickApps.opacity, 1)
            const live = make(livePane)
            live.selectedTab = 1
            tryVerify(() => find(live, i => i instanceof Switch && i.Accessible.name === "Calendar") !== null)
            verify(!find(live, i => i.objectName === "infoBadge" && i.visible))
        }

        // The Bluetooth browser: its clip chips wrap in centred rows above "Show in notch",
        // which waits for the activity to be on.
        function test_bluetoothBrowser() {
            const view = createTemporaryObject(bluetoothView, host, { env: Fixture.makeEnvironment(false) })
            verify(view)
            const clips = find(view, i => i.objectName === "bluetoothClips")
            const show = find(view, i => i.objectName === "showInNotch")
            verify(clips && show)
            tryVerify(() => clips.height > 40)
            tryVerify(() => show.mapToItem(view, 0, 0).y >= clips.mapToItem(view, 0, clips.height).y)
            verify(!show.enabled)
            // The explanatory lines wrap and take the room their lines need, one under another.
            const notes = find(view, i => i.objectName === "bluetoothNotes")
            verify(notes)
            const first = notes.children[0]
            const second = notes.children[1]
            verify(second.lineCount > 1)
            verify(first.height >= first.contentHeight && second.height >= second.contentHeight)
            verify(second.y >= first.y + first.height)
            verify(notes.height >= notes.implicitHeight)
            verify(notes.mapToItem(view, 0, 0).y >= show.mapToItem(view, 0, show.height).y)
        }

        // The tray slider starts at the Nook's width and ends at 24; nothing is written by it.
        function test_trayRangeFollowsTheNook() {
            const pane = make(trayPane)
            const slider = find(pane, i => i.objectName === "trayWidthSlider")
            verify(slider)
            compare(slider.rangeLower, 12)
            compare(slider.rangeUpper, 24)
            compare(slider.value, 11)
            compare(Fixture.writes().indexOf("traySettings"), -1)
        }
    }
}
