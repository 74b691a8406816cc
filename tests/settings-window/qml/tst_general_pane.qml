import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// The General pane over the store: the padding per look, disabled rows, resets, the
// commands, and what the pane never writes by itself.
Item {
    id: host
    width: 700
    height: 900

    TestCase {
        id: testCase
        name: "GeneralPane"
        when: windowShown
        width: 700
        height: 900

        Component {
            id: paneComponent
            GeneralSettingsView {}
        }

        property var env: null
        property QtObject general: null

        function init() {
            Fixture.reset()
            env = Fixture.makeEnvironment()
            general = env.binding("generalSettings")
        }

        function makePane() {
            const pane = createTemporaryObject(paneComponent, host, { env: testCase.env })
            verify(pane)
            waitForRendering(pane)
            return pane
        }

        function menuReset(wrapper) {
            mouseClick(wrapper, 4, wrapper.height / 2, Qt.RightButton)
            const item = findChild(wrapper, "resetToDefaultItem")
            verify(item)
            tryCompare(findChild(wrapper, "resetMenu"), "opened", true)
            mouseClick(item)
        }

        // Scrolls the pane until `item` is in view.
        function reveal(pane, item) {
            const flickable = pane.contentItem
            const y = item.mapToItem(flickable.contentItem, 0, 0).y
            flickable.contentY = Math.max(0, Math.min(y - 100, flickable.contentHeight - flickable.height))
            waitForRendering(pane)
        }

        function storedGeneral() {
            return Fixture.stored("generalSettings")
        }

        function test_paddingRangePerLookAndReset() {
            const pane = makePane()
            const slider = findChild(pane, "paddingSlider")
            compare(slider.value, 48)
            compare(slider.sliderRange.lower, 40)
            compare(slider.sliderRange.upper, 64)

            general.setField("transluscent", false)
            compare(slider.value, 12)
            compare(slider.sliderRange.lower, 0)

            // A click half-way along the track is the user's own move.
            const track = findChild(slider, "sliderTrack")
            mouseClick(track, track.width / 2, track.height / 2)
            const moved = storedGeneral().classicContentPadding
            verify(moved > 20 && moved < 44 && moved === Math.round(moved), moved)
            compare(storedGeneral().glassContentPadding, undefined)
            compare(slider.value, moved)

            menuReset(findChild(pane, "paddingReset"))
            compare(storedGeneral().classicContentPadding, undefined)
            compare(slider.value, 12)
            general.setField("transluscent", true)
            compare(slider.value, 48)
        }

        function test_disabledRowsKeepValuesAndTheHandleResetStillWorks() {
            general.setField("handleSize", [120, 10])
            general.setField("enableOnNonNotchScreens", false)
            general.setField("transparentHandle", true)
            general.setField("preventUnhoverCloseWhenTyping", false)
            general.setField("lockQZWhenTyping", true)
            const pane = makePane()
            const width = findChild(pane, "handleWidthSlider")
            verify(!width.enabled)
            compare(width.value, 120)
            const transparent = findChild(pane, "transparentHandle")
            verify(!transparent.enabled)
            verify(transparent.checked)
            const lock = findChild(pane, "lockWhileTyping")
            verify(!lock.enabled)
            verify(lock.checked)
            reveal(pane, lock)
            mouseClick(lock)
            compare(storedGeneral().lockQZWhenTyping, true)

            reveal(pane, findChild(pane, "handleWidthReset"))
            menuReset(findChild(pane, "handleWidthReset"))
            compare(storedGeneral().handleSize, [184, 10])
            compare(storedGeneral().enableOnNonNotchScreens, false)
            compare(width.value, 184)
        }

        // Opening the pane writes nothing, whatever is stored: values off the slider's grid or
        // range are shown as they are.
        function test_storedValuesAreShownNeverRewritten() {
            general.setField("handleSize", [300, 8])
            Fixture.clearWrites()
            const pane = makePane()
            Fixture.advance(1)
            compare(Fixture.writes(), [])
            compare(findChild(pane, "handleWidthSlider").value, 300)
            compare(findChild(findChild(pane, "handleWidthSlider"), "numberField").text, "300")
        }

        function test_typedNonFiniteNumbersNeverReachTheRecord_data() {
            return [{ tag: "nan", text: "nan" }, { tag: "inf", text: "inf" }, { tag: "1e400", text: "1e400" }]
        }
        function test_typedNonFiniteNumbersNeverReachTheRecord(data) {
            const pane = makePane()
            const field = findChild(findChild(pane, "paddingSlider"), "numberField")
            Fixture.clearWrites()
            field.forceActiveFocus()
            field.selectAll()
            for (const c of data.text)
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(Fixture.writes(), [])
            compare(findChild(pane, "paddingSlider").value, 48)
        }

        function test_pickerWritesOnActivation() {
            const pane = makePane()
            const fullscreen = findChild(pane, "showInFullscreen")
            compare(fullscreen.currentText, "On notched screens")
            fullscreen.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(storedGeneral().showInFullscreen, "never")
            compare(fullscreen.currentText, "Never")
        }

        function test_resetAllAndQuit() {
            general.setField("showInFullscreen", "allMonitors")
            Fixture.store("intro", false)
            Fixture.store("calendarWidgetSettings", "{\"hand\":\"edited\"}")
            const pane = makePane()
            const fullscreen = findChild(pane, "showInFullscreen")
            compare(fullscreen.currentText, "On all monitors")

            reveal(pane, findChild(pane, "resetAll"))
            mouseClick(findChild(pane, "resetAll"))
            compare(storedGeneral().showInFullscreen, "notchedScreens")
            compare(storedGeneral().handleSize, [184, 8])
            compare(Fixture.stored("intro"), true)
            compare(Fixture.stored("calendarWidgetSettings"), { hand: "edited" })
            compare(fullscreen.currentText, "On notched screens")

            compare(Fixture.quits, 0)
            mouseClick(findChild(pane, "quit"))
            compare(Fixture.quits, 1)
        }

        // The box shows the registration read back after the flip, not the click.
        function test_launchAtLoginShowsWhatWasReadBack() {
            const pane = makePane()
            const box = findChild(pane, "launchAtLogin")
            verify(!box.checked)
            mouseClick(box)
            verify(Fixture.loginRegistered())
            verify(box.checked)

            Fixture.setLoginFails(true)
            mouseClick(box)
            verify(Fixture.loginRegistered())
            verify(box.checked)
        }
    }
}
