import QtQuick
import QtTest
import Tarvik.NotchView
import Tarvik.TestFixture

// The notch view keeps the pointer model it was given, reports where its notch is drawn
// and follows the panel's mode.
Item {
    id: top
    width: 800
    height: 300

    Component {
        id: viewComponent
        NotchView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "NotchView"
        when: windowShown

        function makePanel() {
            const model = Fixture.makeModel()
            const env = Fixture.makeEnvironment()
            const view = createTemporaryObject(viewComponent, top, {viewModel: model, notchEnvironment: env})
            verify(view, "the view is made")
            const notch = findChild(view, "notch")
            verify(notch, "the view has its notch")
            return {view: view, model: model, env: env, notch: notch}
        }

        function globalRect(item) {
            const p = item.mapToGlobal(0, 0)
            return Qt.rect(p.x, p.y, item.width, item.height)
        }

        function test_keepsItsModelAndReportsTheClosedArea() {
            const p = makePanel()
            compare(p.view.viewModel, p.model)
            tryVerify(() => Fixture.closedArea(p.model) !== undefined, 1000, "the closed area is reported")
            compare(Fixture.closedArea(p.model), globalRect(p.notch))
            compare(Fixture.openArea(p.model), undefined)
        }

        function test_followsModeChanges_data() {
            return [{tag: "nook", mode: "nook"}, {tag: "tray", mode: "tray"}]
        }

        function test_followsModeChanges(data) {
            const p = makePanel()
            const closedHeight = p.notch.height
            Fixture.setMode(p.env, data.mode)
            tryVerify(() => p.notch.height > closedHeight, 1000, "the open notch is taller")
            tryVerify(() => Fixture.openArea(p.model) !== undefined, 1000, "the open area is reported")
            compare(Fixture.openArea(p.model), globalRect(p.notch))

            Fixture.setMode(p.env, "closed")
            tryVerify(() => Fixture.openArea(p.model) === undefined, 1000, "the open area is cleared")
            compare(p.notch.height, closedHeight)
            compare(Fixture.closedArea(p.model), globalRect(p.notch))
        }
    }
}
