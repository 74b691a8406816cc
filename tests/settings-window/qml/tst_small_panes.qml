import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// The Gestures, About and Drop Area panes over the store and the update manager.
Item {
    id: host
    width: 700
    height: 700

    TestCase {
        id: testCase
        name: "SmallPanes"
        when: windowShown
        width: 700
        height: 700

        property var env: null

        Component { id: gesturesPane; GesturesSettingsView {} }
        Component { id: aboutPane; AboutSettingsView {} }
        Component { id: dropAreaPane; DropAreaSettingsView {} }

        function init() {
            Fixture.reset()
        }

        function make(component, withUpdater) {
            env = Fixture.makeEnvironment(withUpdater === true)
            const pane = createTemporaryObject(component, host, { env: testCase.env })
            verify(pane)
            waitForRendering(pane)
            return pane
        }

        function checkBox(root, text) {
            const stack = [root]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item instanceof CheckBox && item.text === text)
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        function test_gesturesGroupFollowsAllowGestures() {
            const pane = make(gesturesPane)
            const allow = checkBox(pane, "Allow gestures when hovering the notch")
            const media = checkBox(pane, "Control media with horizontal gestures")
            const invert = checkBox(pane, "Invert media gestures actions")
            verify(allow.checked && media.checked && checkBox(pane, "Open/close notch with vertical gestures").checked)
            verify(!invert.checked)

            mouseClick(invert)
            compare(Fixture.stored("gestureControlSettings"),
                    { allowGestures: true, controlMedia: true, controlOpenState: true, invertMediaGestures: true })
            mouseClick(allow)
            verify(!findChild(pane, "gestureGroup").enabled)
            mouseClick(media)
            mouseClick(invert)
            compare(Fixture.stored("gestureControlSettings"),
                    { allowGestures: false, controlMedia: true, controlOpenState: true, invertMediaGestures: true })
            verify(media.checked && invert.checked)
        }

        function test_automaticChecksEditTheUpdateActivity() {
            Fixture.store("liveActivitiesSettings", JSON.stringify({
                enabled: true, hiddenInNonNotchedScreens: false, inactivityTimeoutInSecs: 10,
                enabledLiveActivities: ["media"], interactive: true, enableQuickPeek: true, enableHUDReplacement: false,
                HUDReplacementShouldShowInAllScreens: false, disableColorsOnAudioHUDReplacement: false,
                unhideAutomatically: true, quickPeekEvent: false, liveActivitiesHiddenInFullscreen: [] }))
            const pane = make(aboutPane, true)
            const check = findChild(pane, "autoCheck")
            const download = findChild(pane, "autoDownload")
            verify(check.enabled)
            verify(!download.visible)

            mouseClick(check)
            verify(env.welkorManager.automaticallyChecksForUpdates)
            compare(Fixture.stored("liveActivitiesSettings").enabledLiveActivities.sort(), ["media", "updateAvailable"])
            verify(download.visible)
            mouseClick(download)
            verify(env.welkorManager.automaticallyDownloadsUpdates)

            mouseClick(check)
            verify(!env.welkorManager.automaticallyDownloadsUpdates)
            compare(Fixture.stored("liveActivitiesSettings").enabledLiveActivities, ["media"])
            mouseClick(check)
            verify(!env.welkorManager.automaticallyDownloadsUpdates)
        }

        // Appearing changes nothing, whatever the switches show; only a change seen while the
        // pane is on screen does.
        function test_nothingHappensOnAppearing() {
            env = Fixture.makeEnvironment(true)
            env.welkorManager.automaticallyChecksForUpdates = true
            Fixture.clearWrites()
            const pane = createTemporaryObject(aboutPane, host, { env: testCase.env, visible: false })
            pane.visible = true
            waitForRendering(pane)
            compare(Fixture.writes(), [])
            pane.visible = false
            env.welkorManager.automaticallyChecksForUpdates = false
            compare(Fixture.writes(), [])
        }

        function test_repeatTutorialWritesOnlyTheIntroduction() {
            Fixture.store("intro", false)
            const pane = make(aboutPane)
            Fixture.clearWrites()
            const button = findChild(pane, "repeatTutorial")
            mouseClick(button)
            compare(Fixture.writes(), ["intro"])
            compare(Fixture.stored("intro"), true)
            compare(findChild(pane, "version").text, "v1.2.3")
        }

        function test_withoutAnUpdaterTheControlsRest() {
            const pane = make(aboutPane)
            const check = findChild(pane, "checkForUpdates")
            verify(!check.enabled)
            verify(!findChild(pane, "autoCheck").enabled)
            verify(findChild(pane, "noUpdaterNote").visible)
            mouseClick(check)
            compare(Fixture.updateChecks(env), 0)

            const withOne = make(aboutPane, true)
            verify(!findChild(withOne, "noUpdaterNote").visible)
            mouseClick(findChild(withOne, "checkForUpdates"))
            compare(Fixture.updateChecks(env), 1)
        }

        function test_linksOpenThroughTheEnvironment() {
            const pane = make(aboutPane)
            mouseClick(findChild(pane, "communityLink"))
            mouseClick(findChild(pane, "emailLink")) // no address configured: nothing
            compare(Fixture.openedUrls, ["https://example.org/community"])
        }

        // The stored height stays; a typed fraction is stored as whole cells; the reset gives
        // 11; switching tabs builds the other tab afresh.
        function test_dropAreaWidth() {
            const pane = make(dropAreaPane)
            let slider = findChild(pane, "dropWidthSlider")
            compare(slider.value, 11)
            compare(slider.sliderRange.lower, 8)
            compare(slider.sliderRange.upper, 24)
            const field = findChild(slider, "numberField")
            field.forceActiveFocus()
            field.selectAll()
            for (const c of "12.6")
                keyClick(c)
            keyClick(Qt.Key_Return)
            compare(Fixture.stored("dropAreaSettings").size, { width: { value: 12 }, height: { value: 2 } })
            compare(slider.value, 12)

            const wrapper = findChild(pane, "dropWidthReset")
            mouseClick(wrapper, wrapper.width / 2, wrapper.height / 2, Qt.RightButton)
            tryCompare(findChild(wrapper, "resetMenu"), "opened", true)
            mouseClick(findChild(wrapper, "resetToDefaultItem"))
            compare(Fixture.stored("dropAreaSettings").size, { width: { value: 11 }, height: { value: 2 } })

            const tab = findChild(pane, "dropAreaTab")
            const before = tab.item
            mouseClick(findChild(pane, "tabButton_1"))
            compare(pane.selectedTab, 1)
            verify(findChild(tab.item, "dropWidthSlider") === null)
            mouseClick(findChild(pane, "tabButton_0"))
            verify(tab.item !== before)
            compare(findChild(tab.item, "dropWidthSlider").value, 11)
        }

        // The turn after a pane comes on screen, no control keeps the keyboard focus.
        // The turn after each appearance, not at once.
        function test_appearingClearsFocus() {
            const pane = make(aboutPane, true)
            const check = findChild(pane, "autoCheck")
            check.forceActiveFocus()
            verify(check.activeFocus)
            Fixture.advance(0)
            verify(!check.activeFocus)

            pane.visible = false
            pane.visible = true
            check.forceActiveFocus()
            verify(check.activeFocus)
            Fixture.advance(0)
            verify(!check.activeFocus)
            check.forceActiveFocus()
            Fixture.advance(1)
            verify(check.activeFocus)
        }
    }
}
