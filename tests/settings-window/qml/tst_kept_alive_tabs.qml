import QtQuick
import QtQuick.Controls
import QtTest
import Tarvik.SettingsWindow
import Tarvik.TestFixture

// Kept-alive tabs on virtual time: each tab's content is built once and keeps its state,
// the others warm up one by one, and only the selected tab takes clicks. The Nook and
// Live Activities panes take the window's inner-tab request once.
Item {
    id: host
    width: 700
    height: 700

    TestCase {
        id: testCase
        name: "KeptAliveTabs"
        when: windowShown
        width: 700
        height: 700

        property var env: null
        property var builds: [0, 0, 0]
        property var clicks: [0, 0, 0]

        component TabContent: Rectangle {
            property int tab: 0
            property string typed: ""
            color: "white"
            Component.onCompleted: {
                const b = testCase.builds.slice()
                b[tab] += 1
                testCase.builds = b
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    const c = testCase.clicks.slice()
                    c[parent.tab] += 1
                    testCase.clicks = c
                }
            }
        }

        Component {
            id: threeTabs
            KeptAliveTabView {
                width: 586
                height: 400
                tabs: [
                    { title: "One", systemImage: "gear", content: zero },
                    { title: "Two", systemImage: "gear", content: one },
                    { title: "Three", systemImage: "gear", content: two }
                ]
                Component { id: zero; TabContent { tab: 0 } }
                Component { id: one; TabContent { tab: 1 } }
                Component { id: two; TabContent { tab: 2 } }
            }
        }

        Component {
            id: nookPane
            NookSettingsView {}
        }

        function init() {
            Fixture.reset()
            env = Fixture.makeEnvironment()
            builds = [0, 0, 0]
            clicks = [0, 0, 0]
        }

        function tabLoader(view, index) {
            return findChild(view, "tab_" + index)
        }

        function makeTabs() {
            const view = createTemporaryObject(threeTabs, host, { scheduler: env.scheduler })
            verify(view)
            waitForRendering(view)
            return view
        }

        function test_contentBuiltOnceAndKept() {
            const view = makeTabs()
            compare(builds, [1, 0, 0])
            tabLoader(view, 0).item.typed = "kept"
            view.selection = 1
            compare(builds, [1, 1, 0])
            view.selection = 0
            view.selection = 1
            view.selection = 0
            compare(builds, [1, 1, 0])
            compare(tabLoader(view, 0).item.typed, "kept")
        }

        function test_warmStepsAndAWarmingTabShownAtOnce() {
            const view = makeTabs()
            Fixture.advance(0.29)
            verify(!tabLoader(view, 1).active)
            Fixture.advance(0.01)
            verify(tabLoader(view, 1).active)
            verify(tabLoader(view, 1).asynchronous)
            verify(!tabLoader(view, 1).visible)
            // Chosen while still warming: complete and shown at once.
            view.selection = 1
            compare(tabLoader(view, 1).status, Loader.Ready)
            verify(tabLoader(view, 1).visible)
            Fixture.advance(0.15)
            verify(tabLoader(view, 2).active)
            tryCompare(testCase, "builds", [1, 1, 1])
            Fixture.advance(1)
            verify(tabLoader(view, 1).visible)
            verify(!tabLoader(view, 2).visible)
        }

        function test_clicksReachOnlyTheSelectedTab() {
            const view = makeTabs()
            Fixture.advance(0.45)
            tryCompare(testCase, "builds", [1, 1, 1])
            mouseClick(view, view.width / 2, view.height / 2)
            compare(clicks, [1, 0, 0])
            view.selection = 2
            mouseClick(view, view.width / 2, view.height / 2)
            compare(clicks, [1, 0, 1])
        }

        // The tab row selects; a selection no tab has marks the first button and keeps the
        // content that was shown.
        function test_tabRowAndUnknownSelection() {
            const view = makeTabs()
            mouseClick(findChild(view, "tabButton_1"))
            compare(view.selection, 1)
            verify(tabLoader(view, 1).visible)
            view.selection = 7
            verify(tabLoader(view, 1).visible)
            verify(findChild(view, "tabButton_0").checked)
            mouseClick(findChild(view, "tabButton_2"))
            compare(view.selection, 2)
            verify(tabLoader(view, 2).visible)
        }

        function test_innerTabRequestOnAppearing_data() {
            return [
                { tag: "widgets tab", request: 1, selected: 1 },
                { tag: "past the last tab", request: 5, selected: 0 },
                { tag: "none", request: -2, selected: 0 }
            ]
        }
        function test_innerTabRequestOnAppearing(data) {
            if (data.request !== -2)
                Fixture.requestInnerTab(data.request)
            const pane = createTemporaryObject(nookPane, host, { env: testCase.env })
            verify(pane)
            tryCompare(pane, "selectedTab", data.selected)
            compare(Fixture.innerTab(), undefined)
        }

        function test_innerTabRequestWhileShownAndOnlyOnce() {
            const pane = createTemporaryObject(nookPane, host, { env: testCase.env })
            compare(pane.selectedTab, 0)
            Fixture.requestInnerTab(1)
            compare(pane.selectedTab, 1)
            compare(Fixture.innerTab(), undefined)
            pane.selectedTab = 0
            pane.visible = false
            pane.visible = true
            compare(pane.selectedTab, 0)
            // Hidden, a request waits for the pane to come back.
            pane.visible = false
            Fixture.requestInnerTab(1)
            compare(pane.selectedTab, 0)
            compare(Fixture.innerTab(), 1)
            pane.visible = true
            compare(pane.selectedTab, 1)
        }
    }
}
