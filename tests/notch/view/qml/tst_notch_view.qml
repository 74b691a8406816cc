import QtQuick
import QtTest
import Tarvik.Media
import Tarvik.NotchView
import Tarvik.TestFixture
import Tarvik.UiKit

// The notch view keeps the pointer model it was given, draws what its controller composes,
// reports its areas through it and follows the panel's mode.
Item {
    id: top
    width: 800
    height: 500

    Component {
        id: viewComponent
        NotchView {
            anchors.fill: parent
        }
    }

    Component {
        id: labelComponent
        FineTuningValueLabel {}
    }

    Component {
        id: peekComponent
        QuickPeekView {}
    }

    TestCase {
        name: "QuickPeekView"
        when: windowShown

        // The symbol takes the peek's colour at full strength, or "nonShockingWhite" dimmed.
        function test_symbolIsTinted_data() {
            return [{tag: "own colour", peek: {icon: "tray.fill", text: "Files", iconColor: "#ff0000"},
                     colour: "#ff0000", opacity: 1},
                    {tag: "no colour", peek: {icon: "tray.fill", text: "Files"}, colour: "", opacity: 0.5}]
        }
        function test_symbolIsTinted(data) {
            const view = createTemporaryObject(peekComponent, top, {quickPeek: data.peek})
            const symbol = findChild(view, "quickPeekSymbol")
            verify(symbol && symbol.visible)
            if (data.colour !== "")
                verify(Qt.colorEqual(symbol.color, data.colour))
            else
                verify(Qt.colorEqual(symbol.color, Assets.nonShockingWhite))
            compare(symbol.parent.opacity, data.opacity)
        }
    }

    TestCase {
        name: "FineTuningValueLabel"
        when: windowShown

        function shownText(label) {
            let text = ""
            for (let i = 0; i < label.text.length; ++i)
                text += findChild(label, "character" + i).shown
            return text
        }

        // Characters roll in place as the amount changes, also when it gains or loses some.
        function test_rollsToTheNewAmount_data() {
            return [{tag: "longer", from: 3, to: -12, text: "-12"},
                    {tag: "shorter", from: -12, to: 0.4, text: "+0"},
                    {tag: "same length", from: 2, to: 7, text: "+7"}]
        }
        function test_rollsToTheNewAmount(data) {
            const label = createTemporaryObject(labelComponent, top, {value: data.from})
            label.value = data.to
            tryCompare(label, "text", data.text)
            tryVerify(() => shownText(label) === data.text, 2000)
            tryVerify(() => findChild(label, "cell0").roll === 1, 2000)
        }
    }

    TestCase {
        name: "NotchView"
        when: windowShown

        function makePanel() {
            const model = Fixture.makeModel()
            const env = Fixture.makeEnvironment()
            const controller = Fixture.makeController(model, env)
            const view = createTemporaryObject(viewComponent, top,
                                               {viewModel: model, notchEnvironment: env, controller: controller})
            verify(view, "the view is made")
            const notch = findChild(view, "notch")
            verify(notch, "the view has its notch")
            return {view: view, model: model, env: env, controller: controller, notch: notch}
        }

        function shown(view, name) {
            const item = findChild(view, name)
            verify(item, name + " exists")
            return item.visible
        }

        function test_keepsItsModelAndReportsTheClosedArea() {
            const p = makePanel()
            compare(p.view.viewModel, p.model)
            compare(p.controller.view, p.view)
            // A closed notch makes none of its pages: they come at their first showing.
            for (const page of ["nookPage", "trayPage", "dropArea"])
                verify(findChild(p.view, page) === null, page + " is not made yet")
            verify(Fixture.closedArea(p.model) !== undefined, "the closed area is reported when shown")
            compare(Fixture.openArea(p.model), undefined)
            compare(p.notch.width, 185)
            compare(p.notch.height, 33)
            compare(p.notch.x, (800 - 185) / 2)
        }

        function test_followsModeChanges_data() {
            return [{tag: "nook", mode: "nook", page: "nookPage"}, {tag: "tray", mode: "tray", page: "trayPage"}]
        }

        function test_followsModeChanges(data) {
            const p = makePanel()
            const closedHeight = p.notch.height
            const closedBadge = findChild(p.view, "lockBadge")
            verify(!closedBadge || !closedBadge.visible, "the closed notch shows no lock badge")
            Fixture.setMode(p.env, data.mode)
            verify(p.notch.height > closedHeight, "the open notch is taller")
            verify(Fixture.openArea(p.model) !== undefined, "the open area is reported")
            verify(shown(p.view, data.page))
            tryVerify(() => shown(p.view, "lockBadge"))

            Fixture.setMode(p.env, "closed")
            compare(Fixture.openArea(p.model), undefined)
            compare(p.notch.height, closedHeight)
            // The page leaves with its transition, then is gone.
            tryVerify(() => !shown(p.view, data.page))
        }

        // A page comes growing and sharpening out of a point above its top and goes the same
        // way, with the look's springs; it stays mounted while it goes.
        function test_pagesComeAndGoWithTheirTransition_data() {
            return [{tag: "glass", glass: true, kind: 1}, {tag: "classic", glass: false, kind: 0}]
        }
        function test_pagesComeAndGoWithTheirTransition(data) {
            const p = makePanel()
            Fixture.setGlass(p.env, data.glass)
            const presence = findChild(p.view, "nookPresence")
            compare(presence.progress, 0)
            Fixture.setMode(p.env, "nook")
            compare(presence.kind, data.kind)
            verify(presence.visible, "mounted at once, its coming waits a moment")
            verify(presence.progress < 1)
            tryCompare(presence, "progress", 1)
            Fixture.setMode(p.env, "closed")
            verify(presence.visible, "still there as it goes")
            tryCompare(presence, "visible", false)
        }

        // In the classic look the pages swap by sliding sideways: toward the Tray the Nook
        // leaves to the left and the Tray comes from the right.
        function test_classicPagesSlideWhileTheySwap() {
            const p = makePanel()
            Fixture.setGlass(p.env, false)
            Fixture.setMode(p.env, "nook")
            const nook = findChild(p.view, "nookPresence")
            const tray = findChild(p.view, "trayPresence")
            tryCompare(nook, "progress", 1)
            Fixture.swapTab(p.env, "tray")
            compare(nook.kind, 3)
            compare(tray.kind, 3)
            verify(nook.slideX < 0, "the Nook goes left: " + nook.slideX)
            verify(tray.slideX > 0, "the Tray comes from the right: " + tray.slideX)
            tryCompare(tray, "progress", 1)
            tryCompare(nook, "visible", false)
        }

        // In the glass look a swipe between the pages moves them itself: the page going
        // fades along a smoothstep, blurs and slides; neither comes or goes with a transition.
        function test_glassSwipeSlidesThePages() {
            const p = makePanel()
            Fixture.setMode(p.env, "nook")
            const nook = findChild(p.view, "nookPresence")
            tryCompare(nook, "progress", 1)
            Fixture.setTabSwapDir(p.env, -1)
            Fixture.setTabSwipe(p.model, -60)
            compare(nook.transition.kind, 4)
            const slide = findChild(nook, "pageSlide")
            const q = 60 / 240
            const e = (1 - q) * (1 - q) * (3 - 2 * (1 - q))
            fuzzyCompare(slide.holderOpacity, e, 1e-6)
            fuzzyCompare(slide.holderBlur, 6 * (1 - e), 1e-6)
            verify(slide.holderX < 0)
            const tray = findChild(findChild(p.view, "trayPresence"), "pageSlide")
            verify(findChild(p.view, "trayPresence").visible, "the Tray is mounted while the pages swap")
            fuzzyCompare(tray.holderOpacity, q * q * (3 - 2 * q), 1e-6)
        }

        // A pan toward one side plays that side's arrow; the skip goes once its jump is done,
        // once per pan.
        function test_panArrowSkipsOnceItsJumpIsDone_data() {
            return [{tag: "toward the trailing side", step: 1, command: "next"},
                    {tag: "toward the leading side", step: -1, command: "previous"}]
        }
        function test_panArrowSkipsOnceItsJumpIsDone(data) {
            const p = makePanel()
            MediaTest.sendTrack("first", "red")
            MediaTest.clear()
            Fixture.setPanCounter(p.model, data.step)
            Fixture.advance(0.1)
            compare(MediaTest.commands(), [], "the arrow jumps first")
            Fixture.advance(1.0)
            compare(MediaTest.commands(), [data.command])
            Fixture.advance(2.0)
            compare(MediaTest.commands(), [data.command])
        }

        // Pressed in, the lock badge shrinks about its top-leading corner and blurs.
        function test_lockBadgeFollowsThePress() {
            const p = makePanel()
            Fixture.setMode(p.env, "nook")
            const badge = findChild(p.view, "lockBadge")
            tryVerify(() => badge.visible)
            Fixture.setScaleDown(p.model, 0.1)
            fuzzyCompare(badge.scale, 0.9, 1e-9)
            verify(badge.layer.enabled)
            fuzzyCompare(p.controller.badgeBlur, 10, 1e-9)
        }

        // A scrub reveals the Nook: faded, blurred by up to 8 pt and a little smaller until
        // the last of the expansion.
        function test_scrubRevealsTheNook() {
            const p = makePanel()
            Fixture.scrub(p.model, 0.89)
            const page = findChild(p.view, "nookPage")
            tryVerify(() => page.visible)
            fuzzyCompare(page.opacity, 0.5, 1e-6)
            fuzzyCompare(p.controller.nookRevealBlur, 4, 1e-6)
            verify(page.layer.enabled)
            verify(page.nookScrubbing)
        }

        function test_dropAreaReportsItsTargets() {
            const p = makePanel()
            Fixture.setMode(p.env, "dragging")
            verify(shown(p.view, "dropArea"))
            const nook = findChild(p.view, "nookPage")
            verify(!nook || !nook.visible, "the Nook is not shown")
            tryVerify(() => Fixture.dropTargets(p.model).indexOf("sheld") >= 0, 1000, "the tray target reports")
        }

        // What a closed notch rarely shows is made the first time it shows, bound as if it
        // had always been there.
        function test_rareContentIsMadeWhenFirstShown() {
            const p = makePanel()
            for (const name of ["classicTopBar", "quickPeekSymbol"])
                verify(!findChild(p.view, name), name + " is not made at start")
            Fixture.showQuickPeek(p.env, "Files")
            tryVerify(() => findChild(p.view, "quickPeekSymbol") !== null, 1000, "the glass look's peek")
            Fixture.setGlass(p.env, false)
            const bar = findChild(p.view, "classicTopBar")
            verify(bar && bar.visible, "the classic look shows its bar")
            compare(bar.controller, p.controller)
            tryVerify(() => findChild(bar, "quickPeekSymbol") !== null, 1000, "the classic bar's peek")
        }

        function test_indicatorReplacesTheContent() {
            const p = makePanel()
            Fixture.setMode(p.env, "nook")
            Fixture.showIndicator(p.env, 0.5)
            verify(shown(p.view, "indicatorView"))
            verify(!shown(p.view, "standardContent"))
            compare(Fixture.openArea(p.model), undefined)
        }

        // A tab swaps to its page; while widgets are edited the Tray tab takes no clicks.
        function test_tabsSwapPages() {
            const p = makePanel()
            Fixture.setMode(p.env, "nook")
            const bar = findChild(p.view, "glassTopBar")
            verify(bar.visible, "the open glass notch shows its top bar")
            const trayTab = findChild(bar, "trayTab")
            const nookTab = findChild(bar, "nookTab")
            compare(nookTab.opacity, 1)
            compare(trayTab.opacity, 0.35)
            mouseClick(trayTab)
            // The swap is under way toward the Tray.
            tryCompare(p.env.tarvik, "tabSwapDir", -1)
            p.env.tarvik.isEditing = true
            verify(!trayTab.enabled)
            verify(nookTab.enabled)
        }

        // A tile brought over the first slot of the edited row: the placeholder opens there
        // and the widgets glide aside on the slot's spring, from where they were, to rest.
        function test_editedRowGlidesAsideForASlot() {
            const p = makePanel()
            Fixture.setMode(p.env, "nook")
            Fixture.advance(2)
            p.env.tarvik.isEditing = true
            const session = p.env.tarvik.editSession
            const page = findChild(p.view, "nookPage")
            const space = findChild(p.view, "editWidgetsWindow")
            const last = findChild(page, "nookCell-mirror")
            verify(session && page && space && last)
            waitForRendering(p.view)
            const before = last.x
            // Left of the row's first midpoint, inside its drop zone.
            const first = findChild(page, "nookCell-media").mapToItem(space, 10, 10)
            session.beginDrag("notes", false, p.env.nookSettings.enabledWidgets, Qt.rect(0, 0, 250, 100))
            session.updateDrag(first, Qt.point(0, 0), space.width)
            compare(session.proposedNookIndex, 0)
            waitForRendering(p.view)
            const slot = findChild(page, "nookPlaceholder-notes")
            verify(slot && slot.width > 0)
            compare(last.x, before, "nothing jumps")
            verify(page.moving)
            Fixture.advance(0.1)
            tryVerify(() => last.x > before + 0.5 * slot.width && last.x < before + 0.9 * slot.width, 2000,
                      "0.1 s into a 0.25 s spring: " + last.x)
            Fixture.advance(1)
            tryCompare(last, "x", before + slot.width)
            tryCompare(page, "moving", false)
            session.flushPendingCommit()
        }

        // The open bar's tabs and buttons stay inside the panel, also around a handle only
        // a few points high.
        function test_openBarStaysInsideThePanel_data() {
            return [{tag: "notch", width: 185, height: 32}, {tag: "handle", width: 0, height: 0}]
        }
        function test_openBarStaysInsideThePanel(data) {
            const p = makePanel()
            Fixture.setNotchSize(p.env, data.width, data.height)
            Fixture.setMode(p.env, "nook")
            const bar = findChild(p.view, "glassTopBar")
            verify(bar.visible)
            const right = findChild(bar, "topBarRight")
            for (const name of ["nookTab", "trayTab", "settingsButton"]) {
                const item = findChild(name === "settingsButton" ? right : bar, name)
                verify(item && item.visible, name + " shows")
                const top = item.mapToItem(p.view, 0, 0).y
                verify(top >= 0, name + " starts at " + top)
                verify(top + item.height <= p.notch.height, name + " ends inside the notch")
                // Clear of the bubble's curved top corners, which would cut it.
                const outline = findChild(p.view, "contentMaskShape")
                tryVerify(() => {
                    const left = item.mapToItem(outline, 0, 0).x
                    return left >= outline.sideInset - 0.5
                        && left + item.width <= outline.width - outline.sideInset + 0.5
                }, 3000, name + " lies inside the outline's top")
            }
            if (data.width > 0)
                verify(findChild(p.view, "contentMaskShape").sideInset > 0, "the open bubble's top corners curve in")
        }

        // The open bar's mini player shows the shared model's track; a new track springs in.
        function test_miniPlayerShowsTheSharedTrack() {
            const p = makePanel()
            MediaTest.sendTrack("first", "red")
            Fixture.dropMediaWidget(p.env)
            Fixture.setMode(p.env, "tray")
            const player = findChild(findChild(findChild(p.view, "glassTopBar"), "topBarRight"), "miniPlayer")
            verify(player.active && player.item, "an 11 cells wide tray has room for the player")
            const cover = findChild(player.item, "miniCover")
            compare(cover.artworkId, MediaManager.artworkKey)
            verify(findChild(cover, "coverImage").hasImage)
            verify(!findChild(cover, "coverPlaceholder").visible)
            compare(findChild(player.item, "miniControls").spacing, 1.5)
            tryCompare(cover, "scale", 1)

            MediaTest.sendTrack("second", "transparent")
            verify(cover.scale < 1, "the new track springs in")
            tryCompare(cover, "scale", 1)
        }

        // Hits on the closed notch follow the classic outline, not its bounding box.
        function test_hitsFollowTheNotchShape() {
            const p = makePanel()
            verify(p.notch.contains(Qt.point(p.notch.width / 2, p.notch.height / 2)))
            verify(!p.notch.contains(Qt.point(1, p.notch.height - 1)), "the rounded bottom corner is outside")
        }
    }
}
