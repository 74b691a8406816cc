import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// The Liquid pane over the store: folded when opened with liquid glass off, the switches,
// a dial drag storing the dials and the derived glass, the spotlight on the pane tab only.
Item {
    id: host
    width: 700
    height: 1100

    TestCase {
        id: testCase
        name: "LiquidPane"
        when: windowShown

        Component {
            id: paneComponent
            LiquidSettingsView {}
        }

        property var env: null

        function init() {
            Fixture.reset()
            env = Fixture.makeEnvironment()
        }

        function makePane() {
            const pane = createTemporaryObject(paneComponent, host, { env: testCase.env })
            verify(pane)
            waitForRendering(pane)
            return pane
        }

        function test_openedWithGlassOff() {
            env.binding("generalSettings").setField("transluscent", false)
            env.binding("freeGlass").value = true
            const pane = makePane()
            compare(pane.paneState.heightCut, 259)
            compare(pane.implicitHeight, pane.naturalHeight - 259)
            verify(!pane.paneState.resizing)
            const tabs = findChild(pane, "surfaceTabs")
            verify(!tabs.enabled)
            compare(tabs.opacity, 0.4)
            const free = findChild(pane, "freeGlass")
            verify(!free.enabled)
            verify(free.checked)
            compare(Fixture.stored("freeGlass"), true)
        }

        function test_frostDragStoresDialsThenGlass() {
            const pane = makePane()
            const tab = findChild(pane, "tab_0")
            tryVerify(() => tab.item !== null)
            const slider = findChild(tab.item, "glassSlider")
            verify(slider)
            waitForRendering(pane)
            Fixture.clearWrites()
            mouseDrag(slider, 4, slider.height / 2, slider.width + 40, 0)
            compare(Fixture.stored("liquidBasicSettings").frost, 1)
            const writes = Fixture.writes()
            compare(writes[0], "liquidBasicSettings")
            compare(writes[1], "liquidGlassSettings")

            const labels = tab.item.sections.map(s => s.label)
            verify(labels.indexOf("Strength:") > 0)
            verify(labels.indexOf("Frost:") > 0)
        }
    }
}
